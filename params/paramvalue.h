// SPDX-License-Identifier: Apache-2.0
// Rules between a parameter's value and the inputs of the parameter dialog, free of widgets.
#ifndef PARAMS_PARAMVALUE_H
#define PARAMS_PARAMVALUE_H

#include <rkdesigner/rkparaminfo.h>

#include <QString>
#include <QVariant>

namespace rk {

// Which value control the parameter dialog shows for a type code.
enum class ParamValueControls {
    TextRow,    // the "值：" label and the value text
    BoolChoice, // the "FALSE"/"TRUE" choice
    RoiButton,  // the "设置ROI" button
    Unchanged   // the dialog has no editor: the controls of the previous type stay
};

ParamValueControls paramValueControls(int type);

// True for the types whose value the dialog edits (INT, BOOLEAN, STRING, DOUBLE, ROI).
bool paramTypeHasEditor(int type);

// Value text shown for a stored value: set and true for INT, STRING and DOUBLE only.
bool paramValueToText(int type, const QVariant& value, QString* text);

// Index of the "FALSE"/"TRUE" choice for a stored BOOLEAN value.
int paramValueToBoolIndex(const QVariant& value);

// The ROI data held by a value; empty groups and image when it holds none.
RK_DETECTOR_ROI_DATA paramValueToRoi(const QVariant& value);

// Value saved from the dialog's inputs. For a type without an editor, the stored value of an
// edited parameter is kept (storedValue non-null); a new parameter (null) gets the int 0.
QVariant paramValueFromInput(int type, const QString& text, int boolIndex, const RK_DETECTOR_ROI_DATA& roi,
                             const QVariant* storedValue);

} // namespace rk

#endif // PARAMS_PARAMVALUE_H
