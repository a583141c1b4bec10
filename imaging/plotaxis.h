// SPDX-License-Identifier: Apache-2.0
// Round tick values for the axes of the designer's plots (line profile, histogram).
#ifndef IMAGING_PLOTAXIS_H
#define IMAGING_PLOTAXIS_H

#include <vector>

namespace rk {

// Evenly spaced round tick values (1, 2 or 5 times a power of ten apart) from 0 up to range,
// about `count` of them.
std::vector<double> niceTicks(double range, int count);
// The same from `from` to `to` (ticks at multiples of the step).
std::vector<double> niceTicks(double from, double to, int count);

} // namespace rk

#endif // IMAGING_PLOTAXIS_H
