// SPDX-License-Identifier: Apache-2.0
// Display text of parameter values and the type-name lookup shared by every table.
#ifndef PARAMS_PARAMFORMAT_H
#define PARAMS_PARAMFORMAT_H

#include <rkdesigner/rkparaminfo.h>

#include <QString>
#include <QVariant>

// Text of a value of the given type code, as the tables and the run log show it.
QString formatParamValue(int type, const QVariant& value);

namespace rk {

// True when a ROI holds a shape that does not fit its type (the first shape of a ROI, which is
// the one the editor and the runs use): the editor keeps it aside, a run refuses it.
bool roiHoldsUnfitShape(const RK_DETECTOR_ROI_DATA& roi);

// Text of a parameter's entry in the parameter tables: the value's text, except for a ROI
// value that holds a shape that does not fit, which reads "含无效形状" so that the engineer sees
// why its runs fail.
QString paramEntryText(int type, const QVariant& value);

// Name of a type code; "UNKNOWN(<code>)" for a code outside the table.
QString paramTypeName(int type);

// Registers RK_DETECTOR_ROI_DATA and cv::Mat under their shared meta-type names.
void registerParamMetaTypes();

} // namespace rk

#endif // PARAMS_PARAMFORMAT_H
