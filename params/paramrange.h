// SPDX-License-Identifier: Apache-2.0
// The range of a numeric parameter as its record's attributes declare it: "min", "max", "step"
// and, for DOUBLE, "decimals". What the attributes leave out falls back to the type's own.
#ifndef PARAMS_PARAMRANGE_H
#define PARAMS_PARAMRANGE_H

#include "params/numbertext.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace rk {

struct ParamRange {
    // Bounds the attributes declare (an INT's rounded inward to whole numbers); unset: none.
    NumberLimits limits;
    // Step of a spin box; unset: one.
    std::optional<double> step;
    // Decimals of a DOUBLE's spin box and validator; unset: as many as the value needs.
    std::optional<int> decimals;

    bool declared() const { return limits.minimum || limits.maximum; }
    // The bounds in effect for a type: the declared ones, else the type's (INT: the int range,
    // DOUBLE: the finite doubles).
    double lowest(int type) const;
    double highest(int type) const;
};

// Reads the range keys of a record's attributes. A key whose value is not a finite number (a
// number or a numeric text), a step that is not positive, decimals outside 0..15 and a minimum
// above the maximum are ignored.
ParamRange paramRange(int type, const QVariantMap& attributes);

// The bounds in effect as the refusal message shows them: "0 ~ 255".
QString rangeText(int type, const ParamRange& range);

} // namespace rk

#endif // PARAMS_PARAMRANGE_H
