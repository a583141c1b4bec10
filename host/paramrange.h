// SPDX-License-Identifier: Apache-2.0
// The range an algorithm library declares for an INT or DOUBLE input, checked and turned into
// the "min", "max", "step" and "decimals" keys of the parameter record's attributes.
#ifndef HOST_PARAMRANGE_H
#define HOST_PARAMRANGE_H

#include "host/rkhostglobal.h"
#include <rkdesigner/rkalgorithm.h>

#include <QString>
#include <QVariantMap>

namespace rkhost {

// Whether an input's declared range is usable: finite numbers, a step of at least 0,
// minimum < maximum when either is set, and the default inside. Other types pass unchecked.
RKHOST_EXPORT bool checkDeclaredRange(const RkAlgoParamDesc& desc, QString* why);

// The attribute keys of a checked declaration: "min" and "max" when a range is set, "step"
// when a step is set, and for DOUBLE "decimals" from the step. INT ranges are rounded inwards
// and kept within 32 bits, an INT step is a whole number of at least 1. Empty for other types.
RKHOST_EXPORT QVariantMap rangeAttributes(const RkAlgoParamDesc& desc);

// The number of decimals that shows every multiple of step: 1 for 0.1, 2 for 0.25, 0 for 5.
RKHOST_EXPORT int stepDecimals(double step);

} // namespace rkhost

#endif // HOST_PARAMRANGE_H
