// SPDX-License-Identifier: Apache-2.0
// Grey-level histogram of an image: 256 bins per channel with the statistics a user reads
// when choosing a threshold. No widgets; the histogram window draws what this computes.
#ifndef IMAGING_HISTOGRAM_H
#define IMAGING_HISTOGRAM_H

#include <QImage>

#include <opencv2/core.hpp>

#include <array>
#include <vector>

namespace rk {

constexpr int kHistogramBins = 256;

// Which colour a channel's curve stands for.
enum class HistogramChannel { Grey, Red, Green, Blue };

struct ChannelHistogram {
    HistogramChannel channel = HistogramChannel::Grey;
    std::array<double, kHistogramBins> counts{};
    // Pixels in bins 0..i, for the share at or below a grey value.
    std::array<double, kHistogramBins> cumulative{};
    double mean = 0;
    double stdDev = 0; // population deviation, as cv::meanStdDev gives it
    int minimum = 0;   // lowest and highest occupied bin
    int maximum = 0;
};

struct Histogram {
    // One curve for a grey image, red, green and blue for a colour image; none for an image
    // that has no histogram (empty, or of a depth other than 8 or 16 bits unsigned).
    std::vector<ChannelHistogram> channels;
    double pixels = 0;
    // Grey values per bin and the value bin 0 starts at: 1 and 0 for 8-bit images; for 16-bit
    // ones the 256 bins span the image's own range (its lowest to its highest value).
    int binWidth = 1;
    int lowValue = 0;

    bool isEmpty() const { return channels.empty(); }
    // Share (0..1) of the pixels of a channel in bins 0..bin.
    double shareAtOrBelow(int channel, int bin) const;
    // The grey value at a (fractional) bin position and the reverse.
    double valueAt(double bin) const { return lowValue + bin * binWidth; }
    double binAt(double value) const { return (value - lowValue) / binWidth; }
    // One past the highest value the bins span.
    double valueEnd() const { return valueAt(kHistogramBins); }
};

// Histogram of a matrix with cv::calcHist. 1-channel matrices give one grey curve; 3- and
// 4-channel matrices are taken as B, G, R(, A) and give three curves, folded into one grey
// curve when all three are equal (a grey image shown as colour). Statistics come from the
// bins, so they are exact for 8-bit images and bin-accurate for 16-bit ones. Reads only.
Histogram computeHistogram(const cv::Mat& image);
// The same over the pixels where an 8-bit mask of the image's size is not 0 (an empty mask: all
// pixels; a mask of another size or type: no histogram).
Histogram computeHistogram(const cv::Mat& image, const cv::Mat& mask);

// Histogram of a Qt image: grey formats as one channel, every other format as its colours
// (read from a copy of the pixels).
Histogram computeHistogram(const QImage& image);

} // namespace rk

#endif // IMAGING_HISTOGRAM_H
