// SPDX-License-Identifier: Apache-2.0
// Texts of the histogram window: the statistics line(s) and the read-out under the mouse.
#ifndef IMAGING_HISTOGRAMTEXT_H
#define IMAGING_HISTOGRAMTEXT_H

#include "imaging/histogram.h"

#include <QString>

namespace rk {

// Mean, deviation, minimum and maximum; one line per channel for colour images.
QString histogramStatisticsText(const Histogram& histogram);

// Grey value of a bin, its count and the share of pixels at or below it, for every channel (one
// line each for colour images); empty for a bin outside 0..255 or an empty histogram.
QString histogramReadoutText(const Histogram& histogram, int bin);

} // namespace rk

#endif // IMAGING_HISTOGRAMTEXT_H
