// SPDX-License-Identifier: Apache-2.0
// Conversions between parameter values and the parameter dialog's inputs.
#include "params/paramvalue.h"

namespace rk {

ParamValueControls paramValueControls(int type)
{
    switch (type) {
    case INT:
    case STRING:
    case DOUBLE:
    case IMAGE:
        return ParamValueControls::TextRow;
    case BOOLEAN:
        return ParamValueControls::BoolChoice;
    case ROI:
        return ParamValueControls::RoiButton;
    default:
        return ParamValueControls::Unchanged;
    }
}

bool paramTypeHasEditor(int type)
{
    return type == INT || type == BOOLEAN || type == STRING || type == DOUBLE || type == ROI;
}

bool paramValueToText(int type, const QVariant& value, QString* text)
{
    if (type != INT && type != STRING && type != DOUBLE)
        return false;
    if (text)
        *text = value.toString();
    return true;
}

int paramValueToBoolIndex(const QVariant& value) { return value.toBool() ? 1 : 0; }

RK_DETECTOR_ROI_DATA paramValueToRoi(const QVariant& value) { return qvariant_cast<RK_DETECTOR_ROI_DATA>(value); }

QVariant paramValueFromInput(int type, const QString& text, int boolIndex, const RK_DETECTOR_ROI_DATA& roi,
                             const QVariant* storedValue)
{
    switch (type) {
    case INT:
        // Kept as typed; it becomes an integer only when shown.
        return QVariant(text);
    case BOOLEAN:
        // An empty choice (-1) counts as "FALSE".
        return QVariant(boolIndex == 1 ? 1 : 0);
    case STRING:
        return QVariant(text);
    case DOUBLE:
        return QVariant(text.toDouble());
    case ROI:
        return QVariant::fromValue(roi);
    default:
        // No editor for this type: keep what an existing parameter holds.
        return storedValue ? *storedValue : QVariant(0);
    }
}

} // namespace rk
