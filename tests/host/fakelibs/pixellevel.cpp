// SPDX-License-Identifier: Apache-2.0
// An algorithm library whose output "level" is the grey level of the image's first pixel, and
// that misbehaves on purpose on two levels: 13 crashes the process, 14 never returns.
#include <rkdesigner/rkalgorithm.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr int kCrashLevel = 13;
constexpr int kHangLevel = 14;

const RkAlgoParamDesc kOutputs[] = {{"level", RKALGO_INT, 0, nullptr, "grey level of the first pixel", 0, 0, 0}};
const RkAlgoDescriptor kDescriptor = {RKALGO_ABI_VERSION, "pixellevel", "", 0, nullptr, 1, kOutputs};

} // namespace

extern "C" {
RKALGO_EXPORT const RkAlgoDescriptor* rkalgo_describe(void) { return &kDescriptor; }
RKALGO_EXPORT int rkalgo_run(const RkAlgoImage* image, const RkAlgoValue*, int, RkAlgoValue* out, int, char*, int)
{
    const int level = image && image->data ? image->data[0] : -1;
    if (level == kCrashLevel)
        std::abort();
    if (level == kHangLevel)
        std::this_thread::sleep_for(std::chrono::hours(1));
    out[0].i = level;
    return 0;
}
RKALGO_EXPORT void rkalgo_release(RkAlgoValue*, int) {}
}
