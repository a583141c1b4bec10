// SPDX-License-Identifier: Apache-2.0
#include "imaging/plotaxis.h"

#include <cmath>

namespace rk {

std::vector<double> niceTicks(double range, int count) { return niceTicks(0, range, count); }

std::vector<double> niceTicks(double from, double to, int count)
{
    std::vector<double> ticks;
    const double span = to - from;
    if (!(span > 0) || count < 1)
        return ticks;
    const double rough = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * power;
        if (step >= rough)
            break;
    }
    for (double v = std::ceil(from / step) * step; v <= to + span * 1e-9; v += step)
        ticks.push_back(v);
    return ticks;
}

} // namespace rk
