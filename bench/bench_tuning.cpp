// SPDX-License-Identifier: Apache-2.0
// Tuning tools against bare OpenCV doing their essential work: a 2,000 px line profile with its
// edges on a 20 MP grey image against cv::remap along the same line and a 1-D cv::Sobel.

#include "imaging/lineprofile.h"
#include "support/frames.h"
#include "support/pairbench.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <memory>

namespace {

// Profiles per timed call, so that one call lasts long enough to time well.
constexpr int kProfilesPerCall = 50;
constexpr double kProfileLength = 2000;

void bareProfile(const cv::Mat& image, const QLineF& line)
{
    const int n = int(std::floor(line.length())) + 1;
    cv::Mat mapX(1, n, CV_32F), mapY(1, n, CV_32F);
    const QPointF step = QPointF(line.dx(), line.dy()) / line.length();
    for (int i = 0; i < n; ++i) {
        mapX.at<float>(0, i) = float(line.x1() + step.x() * i);
        mapY.at<float>(0, i) = float(line.y1() + step.y() * i);
    }
    cv::Mat sampled, values, derivative;
    cv::remap(image, sampled, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    sampled.convertTo(values, CV_32F);
    cv::Sobel(values, derivative, CV_32F, 1, 0, 3, 1, 0, cv::BORDER_REPLICATE);
    double low = 0, high = 0;
    cv::minMaxLoc(derivative, &low, &high);
    benchmark::DoNotOptimize(high);
}

void registerTuningPairs()
{
    auto image = std::make_shared<cv::Mat>(rkbench::noiseMat(rkbench::kFrame20mp, 1));
    // A diagonal line, so that the samples fall between pixels.
    const double angle = 25.0 * M_PI / 180.0;
    const QPointF from(1000, 3000);
    const QLineF line(from, from + QPointF(std::cos(angle), -std::sin(angle)) * kProfileLength);
    rkbench::Side ours{[image, line] {
                           for (int i = 0; i < kProfilesPerCall; ++i) {
                               const rk::LineProfile p = rk::profileAlong(*image, line);
                               benchmark::DoNotOptimize(p.rising.position);
                           }
                       },
                       {}};
    rkbench::Side bare{[image, line] {
                           for (int i = 0; i < kProfilesPerCall; ++i)
                               bareProfile(*image, line);
                       },
                       {}};
    rkbench::registerPair("line_profile_20mp", 1.5, ours, bare);
}

} // namespace

int main(int argc, char** argv)
{
    registerTuningPairs();
    return rkbench::runAll(argc, argv);
}
