// SPDX-License-Identifier: Apache-2.0
#include "imaging/lineprofile.h"

#include <QCoreApplication>
#include <QStringList>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace rk {
namespace {

// Samples either side of an edge whose smoothed levels give its contrast.
constexpr int kContrastReach = 3;

bool profiledDepth(int depth) { return depth == CV_8U || depth == CV_16U || depth == CV_32F; }

// Half-width, in samples, of the smoothing Gaussian's kernel.
constexpr int kSmoothingRadius = 3;

// The Gaussian that smooths the profile, as correlation taps -r..r.
const cv::Mat& smoothingKernel()
{
    static const cv::Mat taps = cv::getGaussianKernel(2 * kSmoothingRadius + 1, kProfileSmoothing, CV_32F).t();
    return taps;
}

// The central difference of the smoothed profile in one correlation: taps -(r+1)..r+1 with
// k(i) = (g(i-1) - g(i+1)) / 2, so that one pass gives (smooth(x+1) - smooth(x-1)) / 2.
const cv::Mat& derivativeKernel()
{
    static const cv::Mat taps = [] {
        const cv::Mat& g = smoothingKernel();
        cv::Mat k = cv::Mat::zeros(1, g.cols + 2, CV_32F);
        for (int i = 0; i < k.cols; ++i) {
            const float before = i - 2 >= 0 ? g.at<float>(0, i - 2) : 0.f;
            const float after = i < g.cols ? g.at<float>(0, i) : 0.f;
            k.at<float>(0, i) = 0.5f * (before - after);
        }
        return k;
    }();
    return taps;
}

// The smoothed profile at one sample (borders replicated, as the derivative has them).
double smoothedAt(const float* values, int n, int at)
{
    const cv::Mat& g = smoothingKernel();
    double sum = 0;
    for (int i = -kSmoothingRadius; i <= kSmoothingRadius; ++i)
        sum += g.at<float>(0, i + kSmoothingRadius) * values[std::clamp(at + i, 0, n - 1)];
    return sum;
}

// The peak of the derivative at sample i refined to sub-sample precision by the parabola through
// it and its neighbours.
double refinedPeak(const float* d, int n, int i)
{
    if (i <= 0 || i + 1 >= n)
        return i;
    const double left = d[i - 1];
    const double mid = d[i];
    const double right = d[i + 1];
    const double curvature = left - 2 * mid + right;
    if (curvature == 0)
        return i;
    return i + 0.5 * (left - right) / curvature;
}

ProfileEdge edgeAt(const LineProfile& p, const float* values, const float* d, int n, int i)
{
    ProfileEdge edge;
    edge.found = true;
    edge.position = refinedPeak(d, n, i);
    edge.point = p.line.pointAt(p.length > 0 ? edge.position / p.length : 0);
    const double before = smoothedAt(values, n, std::max(0, i - kContrastReach));
    const double after = smoothedAt(values, n, std::min(n - 1, i + kContrastReach));
    edge.contrast = std::abs(after - before);
    return edge;
}

void findEdges(LineProfile& p, const cv::Mat& grey)
{
    const int n = grey.cols;
    if (n < 3)
        return;
    cv::Mat derivative;
    cv::filter2D(grey, derivative, CV_32F, derivativeKernel(), cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    double low = 0, high = 0;
    cv::Point lowAt, highAt;
    cv::minMaxLoc(derivative, &low, &high, &lowAt, &highAt);
    const float* values = grey.ptr<float>(0);
    const float* d = derivative.ptr<float>(0);
    if (high > 0)
        p.rising = edgeAt(p, values, d, n, highAt.x);
    if (low < 0)
        p.falling = edgeAt(p, values, d, n, lowAt.x);
}

} // namespace

LineProfile profileAlong(const cv::Mat& image, const QLineF& line)
{
    LineProfile p;
    p.line = line;
    p.length = line.length();
    p.angle = std::atan2(-line.dy(), line.dx()) * 180.0 / M_PI;
    if (image.empty() || image.dims != 2 || !profiledDepth(image.depth()) || !std::isfinite(p.length))
        return p;
    const int channels = image.channels();
    if (channels != 1 && channels != 3 && channels != 4)
        return p;

    // One sample per pixel of length, the first at the start and the last within a pixel of the end.
    const int n = int(std::floor(p.length)) + 1;
    cv::Mat mapX(1, n, CV_32F), mapY(1, n, CV_32F);
    const QPointF step = p.length > 0 ? QPointF(line.dx(), line.dy()) / p.length : QPointF();
    for (int i = 0; i < n; ++i) {
        const QPointF at = line.p1() + step * i;
        mapX.at<float>(0, i) = float(at.x());
        mapY.at<float>(0, i) = float(at.y());
    }
    cv::Mat sampled;
    cv::remap(image, sampled, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    cv::Mat values;
    sampled.convertTo(values, CV_MAKETYPE(CV_32F, channels));

    std::vector<cv::Mat> planes;
    if (channels == 1)
        planes.push_back(values);
    else
        cv::split(values, planes);
    if (image.depth() == CV_16U) {
        p.valueRange = 65535;
    } else if (image.depth() == CV_32F) {
        double high = 0;
        cv::minMaxLoc(values.reshape(1), nullptr, &high);
        p.valueRange = std::max(1.0, high);
    }
    const int curves = channels == 1 ? 1 : 3;
    for (int c = 0; c < curves; ++c)
        p.channels.emplace_back(planes[size_t(c)].begin<float>(), planes[size_t(c)].end<float>());
    cv::Mat grey;
    if (channels == 1)
        grey = planes.front();
    else
        cv::cvtColor(values, grey, channels == 3 ? cv::COLOR_BGR2GRAY : cv::COLOR_BGRA2GRAY);
    findEdges(p, grey);
    return p;
}

QString profileSummaryText(const LineProfile& profile)
{
    return QCoreApplication::translate("LineProfileWnd", "长度 %1 像素  角度 %2°")
        .arg(profile.length, 0, 'f', 2)
        .arg(profile.angle, 0, 'f', 2);
}

QString edgeText(const QString& name, const ProfileEdge& edge)
{
    if (!edge.found)
        return QCoreApplication::translate("LineProfileWnd", "%1：无").arg(name);
    return QCoreApplication::translate("LineProfileWnd", "%1：位置 %2 (%3, %4)  对比度 %5")
        .arg(name)
        .arg(edge.position, 0, 'f', 2)
        .arg(edge.point.x(), 0, 'f', 2)
        .arg(edge.point.y(), 0, 'f', 2)
        .arg(edge.contrast, 0, 'f', 1);
}

QString sampleText(const LineProfile& profile, int sample)
{
    if (sample < 0 || sample >= profile.samples())
        return QString();
    QStringList values;
    for (const std::vector<double>& curve : profile.channels)
        values << QString::number(curve[size_t(sample)], 'g', 6);
    return QCoreApplication::translate("LineProfileWnd", "位置 %1  值 %2").arg(sample).arg(values.join(','));
}

} // namespace rk
