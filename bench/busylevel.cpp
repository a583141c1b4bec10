// SPDX-License-Identifier: Apache-2.0
// An algorithm library for the validation benchmarks: about 20 ms of work on the image (it sums
// the first pixel's row again and again), then the first pixel's grey level as "level".
#include <rkdesigner/rkalgorithm.h>

#include <chrono>

namespace {

constexpr auto kWork = std::chrono::milliseconds(20);
const RkAlgoParamDesc kOutputs[] = {{"level", RKALGO_INT, 0, nullptr, "grey level of the first pixel", 0, 0, 0}};
const RkAlgoDescriptor kDescriptor = {RKALGO_ABI_VERSION, "busylevel", "", 0, nullptr, 1, kOutputs};

} // namespace

extern "C" {
RKALGO_EXPORT const RkAlgoDescriptor* rkalgo_describe(void) { return &kDescriptor; }
RKALGO_EXPORT int rkalgo_run(const RkAlgoImage* image, const RkAlgoValue*, int, RkAlgoValue* out, int, char*, int)
{
    const auto end = std::chrono::steady_clock::now() + kWork;
    volatile long sum = 0;
    while (std::chrono::steady_clock::now() < end)
        for (int x = 0; image && image->data && x < image->width; ++x)
            sum = sum + image->data[x];
    out[0].i = image && image->data ? image->data[0] : -1;
    return 0;
}
RKALGO_EXPORT void rkalgo_release(RkAlgoValue*, int) {}
}
