// SPDX-License-Identifier: Apache-2.0
// Image sizes and test matrices shared by the benchmark programs.
#ifndef BENCH_SUPPORT_FRAMES_H
#define BENCH_SUPPORT_FRAMES_H

#include <opencv2/core.hpp>

#include <string>

namespace rkbench {

struct FrameSize {
    const char* label; // "5mp", "20mp"
    int width;
    int height;
};

constexpr FrameSize kFrame5mp{"5mp", 2448, 2048};
constexpr FrameSize kFrame20mp{"20mp", 5472, 3648};

// A matrix of 8-bit noise with 1, 3 or 4 channels (fixed seed, so every run sees the same pixels).
inline cv::Mat noiseMat(const FrameSize& size, int channels)
{
    cv::Mat mat(size.height, size.width, CV_MAKETYPE(CV_8U, channels));
    cv::RNG rng(12345);
    rng.fill(mat, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(256));
    return mat;
}

inline std::string pairName(const char* what, int channels, const FrameSize& size)
{
    return std::string(what) + "_" + std::to_string(channels) + "ch_" + size.label;
}

} // namespace rkbench

#endif // BENCH_SUPPORT_FRAMES_H
