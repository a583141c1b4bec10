// SPDX-License-Identifier: Apache-2.0
#include "imaging/histogram.h"

#include "imaging/cameraframe.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace rk {

namespace {

constexpr int kBgrBlue = 0;
constexpr int kBgrGreen = 1;
constexpr int kBgrRed = 2;
constexpr float kRange8 = 256.0f;

ChannelHistogram channelOf(const cv::Mat& image, const cv::Mat& mask, int channel, float low, float high,
                           HistogramChannel colour)
{
    cv::Mat bins;
    const int sizes[] = {kHistogramBins};
    const float span[] = {low, high};
    const float* ranges[] = {span};
    cv::calcHist(&image, 1, &channel, mask, bins, 1, sizes, ranges);

    ChannelHistogram result;
    result.channel = colour;
    double running = 0;
    for (int i = 0; i < kHistogramBins; ++i) {
        result.counts[size_t(i)] = double(bins.at<float>(i));
        running += result.counts[size_t(i)];
        result.cumulative[size_t(i)] = running;
    }
    return result;
}

// Mean, deviation and the occupied range in grey values; a bin stands for its lowest value.
void addStatistics(ChannelHistogram& h, double pixels, int binWidth, int lowValue)
{
    if (pixels <= 0)
        return;
    double sum = 0;
    for (int i = 0; i < kHistogramBins; ++i)
        sum += h.counts[size_t(i)] * i;
    const double meanBin = sum / pixels;
    double squares = 0;
    for (int i = 0; i < kHistogramBins; ++i)
        squares += h.counts[size_t(i)] * (i - meanBin) * (i - meanBin);
    h.mean = lowValue + meanBin * binWidth;
    h.stdDev = std::sqrt(squares / pixels) * binWidth;

    int low = 0;
    while (low < kHistogramBins - 1 && h.counts[size_t(low)] == 0)
        ++low;
    int high = kHistogramBins - 1;
    while (high > 0 && h.counts[size_t(high)] == 0)
        --high;
    h.minimum = lowValue + low * binWidth;
    h.maximum = lowValue + high * binWidth;
}

} // namespace

// A bin past the end is clamped to the last one, while an unknown channel, a negative bin or an
// empty histogram gives 0. With cumulative values 2, 2, 5 over 5 pixels, bin 1 gives 0.4.
double Histogram::shareAtOrBelow(int channel, int bin) const
{
    if (channel < 0 || channel >= int(channels.size()) || bin < 0 || pixels <= 0)
        return 0;
    return channels[size_t(channel)].cumulative[size_t(std::min(bin, kHistogramBins - 1))] / pixels;
}

Histogram computeHistogram(const cv::Mat& image) { return computeHistogram(image, cv::Mat()); }

Histogram computeHistogram(const cv::Mat& image, const cv::Mat& mask)
{
    Histogram result;
    if (image.empty() || image.dims != 2)
        return result;
    if (!mask.empty() && (mask.size() != image.size() || mask.type() != CV_8UC1))
        return result;
    const int depth = image.depth();
    if (depth != CV_8U && depth != CV_16U)
        return result;
    result.pixels = mask.empty() ? double(image.total()) : double(cv::countNonZero(mask));
    float low = 0;
    float high = kRange8;
    if (depth == CV_16U) {
        // 256 bins over the values the (masked) image holds, whole values per bin.
        double lowest = 0, highest = 0;
        if (result.pixels > 0)
            cv::minMaxLoc(image.reshape(1), &lowest, &highest, nullptr, nullptr,
                          image.channels() == 1 ? mask : cv::Mat());
        result.lowValue = int(lowest);
        result.binWidth = std::max(1, int(std::ceil((highest - lowest + 1) / kHistogramBins)));
        low = float(result.lowValue);
        high = float(result.valueEnd());
    }

    const int channels = image.channels();
    if (channels == 1) {
        result.channels.push_back(channelOf(image, mask, 0, low, high, HistogramChannel::Grey));
    } else if (channels == 3 || channels == 4) {
        result.channels.push_back(channelOf(image, mask, kBgrRed, low, high, HistogramChannel::Red));
        result.channels.push_back(channelOf(image, mask, kBgrGreen, low, high, HistogramChannel::Green));
        result.channels.push_back(channelOf(image, mask, kBgrBlue, low, high, HistogramChannel::Blue));
        const auto& r = result.channels[0].counts;
        if (r == result.channels[1].counts && r == result.channels[2].counts) {
            result.channels.resize(1);
            result.channels[0].channel = HistogramChannel::Grey;
        }
    } else {
        return Histogram();
    }
    for (ChannelHistogram& h : result.channels)
        addStatistics(h, result.pixels, result.binWidth, result.lowValue);
    return result;
}

Histogram computeHistogram(const QImage& image) { return computeHistogram(rk::cameraFrameToMat(image)); }

} // namespace rk
