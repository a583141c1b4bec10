// SPDX-License-Identifier: Apache-2.0
#include "host/paramrange.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace rkhost {

namespace {

constexpr int kMaxDecimals = 12;            // beyond this a double shows no more of a step
constexpr double kDecimalTolerance = 1e-12; // relative error a decimal step may carry

bool numeric(const RkAlgoParamDesc& d) { return d.type == RKALGO_INT || d.type == RKALGO_DOUBLE; }
bool hasRange(const RkAlgoParamDesc& d) { return d.minimum != 0.0 || d.maximum != 0.0; }

// An INT range rounded inwards and kept within the 32-bit range.
double intLow(double v) { return std::max(std::ceil(v), double(INT_MIN)); }
double intHigh(double v) { return std::min(std::floor(v), double(INT_MAX)); }

} // namespace

bool checkDeclaredRange(const RkAlgoParamDesc& d, QString* why)
{
    if (!numeric(d))
        return true;
    const QString name = QString::fromUtf8(d.name);
    if (!std::isfinite(d.minimum) || !std::isfinite(d.maximum) || !std::isfinite(d.step)) {
        *why = QStringLiteral("declares the input \"%1\" with a range or step that is not a finite number").arg(name);
        return false;
    }
    if (d.step < 0) {
        *why = QStringLiteral("declares the input \"%1\" with the negative step %2").arg(name).arg(d.step);
        return false;
    }
    if (!hasRange(d))
        return true;
    const bool isInt = d.type == RKALGO_INT;
    const double low = isInt ? intLow(d.minimum) : d.minimum;
    const double high = isInt ? intHigh(d.maximum) : d.maximum;
    if (!(low < high)) {
        *why = QStringLiteral("declares the input \"%1\" with the empty range %2 to %3")
                   .arg(name)
                   .arg(d.minimum)
                   .arg(d.maximum);
        return false;
    }
    const double value = isInt ? double(std::lround(d.defaultNumber)) : d.defaultNumber;
    if (value < low || value > high) {
        *why = QStringLiteral("declares the input \"%1\" with the default %2 outside its range %3 to %4")
                   .arg(name)
                   .arg(value)
                   .arg(low)
                   .arg(high);
        return false;
    }
    return true;
}

QVariantMap rangeAttributes(const RkAlgoParamDesc& d)
{
    QVariantMap out;
    if (!numeric(d))
        return out;
    if (d.type == RKALGO_INT) {
        if (hasRange(d)) {
            out.insert(QStringLiteral("min"), int(intLow(d.minimum)));
            out.insert(QStringLiteral("max"), int(intHigh(d.maximum)));
        }
        if (d.step > 0)
            out.insert(QStringLiteral("step"), int(std::min(std::max(std::round(d.step), 1.0), double(INT_MAX))));
        return out;
    }
    if (hasRange(d)) {
        out.insert(QStringLiteral("min"), d.minimum);
        out.insert(QStringLiteral("max"), d.maximum);
    }
    if (d.step > 0) {
        out.insert(QStringLiteral("step"), d.step);
        out.insert(QStringLiteral("decimals"), stepDecimals(d.step));
    }
    return out;
}

int stepDecimals(double step)
{
    if (!(step > 0) || !std::isfinite(step))
        return 0;
    double scaled = step;
    for (int decimals = 0; decimals < kMaxDecimals; ++decimals, scaled *= 10)
        if (std::fabs(scaled - std::round(scaled)) <= kDecimalTolerance * std::max(scaled, 1.0))
            return decimals;
    return kMaxDecimals;
}

} // namespace rkhost
