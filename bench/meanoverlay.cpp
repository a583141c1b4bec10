// SPDX-License-Identifier: Apache-2.0
// An algorithm library for the headless-run benchmarks: light work on every pixel (the mean grey
// level, by cv::mean) and an image output of the input's size (the image inverted), so that a
// run's cost is mostly what the host does around the call: reading, copying, converting.
#include <rkdesigner/rkalgorithm.h>

#include <opencv2/core.hpp>

#include <cstdlib>

namespace {

const RkAlgoParamDesc kOutputs[] = {{"mean", RKALGO_DOUBLE, 0, nullptr, "mean grey level", 0, 0, 0},
                                    {"overlay", RKALGO_IMAGE, 0, nullptr, "the image inverted", 0, 0, 0}};
const RkAlgoDescriptor kDescriptor = {RKALGO_ABI_VERSION, "meanoverlay", "", 0, nullptr, 2, kOutputs};

} // namespace

extern "C" {
RKALGO_EXPORT const RkAlgoDescriptor* rkalgo_describe(void) { return &kDescriptor; }
RKALGO_EXPORT int rkalgo_run(const RkAlgoImage* image, const RkAlgoValue*, int, RkAlgoValue* out, int, char*, int)
{
    if (!image || !image->data || image->channels != 1)
        return 1;
    const cv::Mat in(image->height, image->width, CV_8UC1, const_cast<unsigned char*>(image->data),
                     size_t(image->step));
    out[0].d[0] = cv::mean(in)[0];
    auto* pixels = static_cast<unsigned char*>(std::malloc(size_t(image->width) * size_t(image->height)));
    if (!pixels)
        return 1;
    cv::Mat overlay(image->height, image->width, CV_8UC1, pixels);
    cv::bitwise_not(in, overlay);
    out[1].image = RkAlgoImage{image->width, image->height, 1, image->width, pixels};
    return 0;
}
RKALGO_EXPORT void rkalgo_release(RkAlgoValue* out, int count)
{
    if (count > 1)
        std::free(const_cast<unsigned char*>(out[1].image.data));
}
}
