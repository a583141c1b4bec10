// SPDX-License-Identifier: Apache-2.0
// Display text of parameter values and the type-name lookup shared by every table.
#ifndef PARAMS_PARAMFORMAT_H
#define PARAMS_PARAMFORMAT_H

#include <rkdesigner/rkparaminfo.h>

#include <QString>
#include <QVariant>

// Text of a value of the given type code, as the tables and the run log show it.
QString formatParamValue(int type, const QVariant& value);

// Name of a type code; "UNKNOWN(<code>)" for a code outside the table.
QString paramTypeName(int type);

// Registers RK_DETECTOR_ROI_DATA and cv::Mat under their shared meta-type names.
void registerParamMetaTypes();

#endif // PARAMS_PARAMFORMAT_H
