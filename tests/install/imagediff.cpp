// SPDX-License-Identifier: Apache-2.0
// rk-imagediff A.png B.png: prints how many pixels of two pictures of the same size differ, as
// "<pixels> of <all>". Exit 1 when a picture cannot be read or the sizes differ.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: rk-imagediff A.png B.png\n");
        return 1;
    }
    const cv::Mat a = cv::imread(argv[1], cv::IMREAD_COLOR);
    const cv::Mat b = cv::imread(argv[2], cv::IMREAD_COLOR);
    if (a.empty() || b.empty() || a.size() != b.size()) {
        std::fprintf(stderr, "rk-imagediff: unreadable pictures or different sizes\n");
        return 1;
    }
    // One row per pixel, one column per channel: a pixel differs when any of its channels does.
    const cv::Mat channels = (a != b);
    cv::Mat perPixel;
    cv::reduce(channels.reshape(1, int(a.total())), perPixel, 1, cv::REDUCE_MAX);
    std::printf("%d of %d\n", cv::countNonZero(perPixel), int(a.total()));
    return 0;
}
