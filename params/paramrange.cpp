// SPDX-License-Identifier: Apache-2.0
#include "params/paramrange.h"

#include <rkdesigner/rkparaminfo.h>

#include <cmath>
#include <limits>

namespace rk {

namespace {

constexpr int kMaxDecimals = 15;
// Significant digits of a DOUBLE bound in the message: enough to tell 0.1 from 0.1000001.
constexpr int kBoundDigits = 12;

std::optional<double> finiteNumber(const QVariantMap& attributes, const QString& key)
{
    const auto it = attributes.constFind(key);
    if (it == attributes.constEnd())
        return std::nullopt;
    bool ok = false;
    const double number = it->toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

QString boundText(int type, double bound)
{
    return type == INT ? QString::number(qlonglong(bound)) : QString::number(bound, 'g', kBoundDigits);
}

} // namespace

double ParamRange::lowest(int type) const
{
    if (limits.minimum)
        return *limits.minimum;
    return type == INT ? double(std::numeric_limits<int>::min()) : std::numeric_limits<double>::lowest();
}

double ParamRange::highest(int type) const
{
    if (limits.maximum)
        return *limits.maximum;
    return type == INT ? double(std::numeric_limits<int>::max()) : std::numeric_limits<double>::max();
}

ParamRange paramRange(int type, const QVariantMap& attributes)
{
    ParamRange range;
    std::optional<double> minimum = finiteNumber(attributes, QStringLiteral("min"));
    std::optional<double> maximum = finiteNumber(attributes, QStringLiteral("max"));
    if (type == INT) {
        // An INT takes whole numbers only, within the int range.
        const double intMin = std::numeric_limits<int>::min();
        const double intMax = std::numeric_limits<int>::max();
        if (minimum)
            minimum = qBound(intMin, std::ceil(*minimum), intMax);
        if (maximum)
            maximum = qBound(intMin, std::floor(*maximum), intMax);
    }
    if (!(minimum && maximum && *minimum > *maximum)) {
        range.limits.minimum = minimum;
        range.limits.maximum = maximum;
    }
    const std::optional<double> step = finiteNumber(attributes, QStringLiteral("step"));
    if (step && *step > 0)
        range.step = type == INT ? std::max(1.0, std::round(*step)) : *step;
    const std::optional<double> decimals = finiteNumber(attributes, QStringLiteral("decimals"));
    if (type == DOUBLE && decimals && *decimals >= 0 && *decimals <= kMaxDecimals && *decimals == std::floor(*decimals))
        range.decimals = int(*decimals);
    return range;
}

QString rangeText(int type, const ParamRange& range)
{
    return QStringLiteral("%1 ~ %2").arg(boundText(type, range.lowest(type)), boundText(type, range.highest(type)));
}

} // namespace rk
