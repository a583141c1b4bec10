// SPDX-License-Identifier: Apache-2.0
// meanlevel: the smallest algorithm library. It reports the mean grey level of the image and
// whether it reaches the input "minimum"; it needs nothing but the SDK's C ABI header.
#include <rkdesigner/rkalgorithm.h>

#include <cstdio>
#include <numeric>

namespace {

const RkAlgoParamDesc kInputs[] = {
    // Grey levels: 0 to 255, edited in steps of 1.
    {"minimum", RKALGO_DOUBLE, 128.0, nullptr, "The least mean grey level of a bright image", 0.0, 255.0, 1.0},
};
const RkAlgoParamDesc kOutputs[] = {
    {"level", RKALGO_DOUBLE, 0.0, nullptr, "Mean grey level of every channel", 0.0, 0.0, 0.0},
    {"bright", RKALGO_BOOLEAN, 0.0, nullptr, "Whether the level reaches the minimum", 0.0, 0.0, 0.0},
};
const RkAlgoDescriptor kDescriptor = {
    RKALGO_ABI_VERSION, "Mean level", "Mean grey level of the image", 1, kInputs, 2, kOutputs};

} // namespace

extern "C" RKALGO_EXPORT const RkAlgoDescriptor* rkalgo_describe(void) { return &kDescriptor; }

extern "C" RKALGO_EXPORT int rkalgo_run(const RkAlgoImage* image, const RkAlgoValue* inputs, int inputCount,
                                        RkAlgoValue* outputs, int outputCount, char* error, int errorSize)
{
    if (!image || !image->data || image->width <= 0 || image->height <= 0 || inputCount != 1 || outputCount != 2) {
        std::snprintf(error, size_t(errorSize), "meanlevel: no image, or not the declared parameters");
        return 1;
    }
    const int rowBytes = image->width * image->channels;
    double sum = 0;
    for (int y = 0; y < image->height; ++y) {
        const unsigned char* row = image->data + static_cast<long>(y) * image->step;
        sum += std::accumulate(row, row + rowBytes, 0.0);
    }
    const double level = sum / (static_cast<double>(rowBytes) * image->height);
    outputs[0].d[0] = level;
    outputs[1].i = level >= inputs[0].d[0] ? 1 : 0;
    return 0;
}

extern "C" RKALGO_EXPORT void rkalgo_release(RkAlgoValue*, int) {}
