// SPDX-License-Identifier: Apache-2.0
#include "imaging/histogram.h"

#include "imaging/cameraframe.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace rk {

namespace {

constexpr int kBgrBlue = 0;
constexpr int kBgrGreen = 1;
constexpr int kBgrRed = 2;
constexpr float kRange8 = 256.0f;
constexpr float kRange16 = 65536.0f;

ChannelHistogram channelOf(const cv::Mat& image, int channel, float range, HistogramChannel colour)
{
    cv::Mat bins;
    const int sizes[] = {kHistogramBins};
    const float span[] = {0.0f, range};
    const float* ranges[] = {span};
    cv::calcHist(&image, 1, &channel, cv::noArray(), bins, 1, sizes, ranges);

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
void addStatistics(ChannelHistogram& h, double pixels, int binWidth)
{
    double sum = 0;
    for (int i = 0; i < kHistogramBins; ++i)
        sum += h.counts[size_t(i)] * i;
    const double meanBin = sum / pixels;
    double squares = 0;
    for (int i = 0; i < kHistogramBins; ++i)
        squares += h.counts[size_t(i)] * (i - meanBin) * (i - meanBin);
    h.mean = meanBin * binWidth;
    h.stdDev = std::sqrt(squares / pixels) * binWidth;

    int low = 0;
    while (low < kHistogramBins - 1 && h.counts[size_t(low)] == 0)
        ++low;
    int high = kHistogramBins - 1;
    while (high > 0 && h.counts[size_t(high)] == 0)
        --high;
    h.minimum = low * binWidth;
    h.maximum = high * binWidth;
}

} // namespace

double Histogram::shareAtOrBelow(int channel, int bin) const
{
    if (channel < 0 || channel >= int(channels.size()) || bin < 0 || pixels <= 0)
        return 0;
    return channels[size_t(channel)].cumulative[size_t(std::min(bin, kHistogramBins - 1))] / pixels;
}

Histogram computeHistogram(const cv::Mat& image)
{
    Histogram result;
    if (image.empty() || image.dims != 2)
        return result;
    const int depth = image.depth();
    if (depth != CV_8U && depth != CV_16U)
        return result;
    const float range = depth == CV_8U ? kRange8 : kRange16;
    result.binWidth = depth == CV_8U ? 1 : int(kRange16 / kHistogramBins);
    result.pixels = double(image.total());

    const int channels = image.channels();
    if (channels == 1) {
        result.channels.push_back(channelOf(image, 0, range, HistogramChannel::Grey));
    } else if (channels == 3 || channels == 4) {
        result.channels.push_back(channelOf(image, kBgrRed, range, HistogramChannel::Red));
        result.channels.push_back(channelOf(image, kBgrGreen, range, HistogramChannel::Green));
        result.channels.push_back(channelOf(image, kBgrBlue, range, HistogramChannel::Blue));
        const auto& r = result.channels[0].counts;
        if (r == result.channels[1].counts && r == result.channels[2].counts) {
            result.channels.resize(1);
            result.channels[0].channel = HistogramChannel::Grey;
        }
    } else {
        return Histogram();
    }
    for (ChannelHistogram& h : result.channels)
        addStatistics(h, result.pixels, result.binWidth);
    return result;
}

Histogram computeHistogram(const QImage& image) { return computeHistogram(cameraFrameToMat(image)); }

} // namespace rk
