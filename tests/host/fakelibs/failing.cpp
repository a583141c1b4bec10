// SPDX-License-Identifier: Apache-2.0
// An algorithm library whose run always reports failure with a reason.
#include <rkdesigner/rkalgorithm.h>

#include <cstring>

namespace {
const RkAlgoParamDesc kInputs[] = {{"gain", RKALGO_DOUBLE, 2.5, nullptr, "a number", 0, 0, 0},
                                   {"label", RKALGO_STRING, 0, "part", "a text", 0, 0, 0}};
const RkAlgoParamDesc kOutputs[] = {{"echo", RKALGO_DOUBLE, 0, nullptr, "gain seen by the run", 0, 0, 0}};
const RkAlgoDescriptor kDescriptor = {RKALGO_ABI_VERSION, "failing", "", 2, kInputs, 1, kOutputs};
} // namespace

extern "C" {
RKALGO_EXPORT const RkAlgoDescriptor* rkalgo_describe(void) { return &kDescriptor; }
RKALGO_EXPORT int rkalgo_run(const RkAlgoImage*, const RkAlgoValue* in, int, RkAlgoValue* out, int, char* error,
                             int size)
{
    // Succeeds only for a positive gain, so tests can drive both outcomes.
    if (in[0].d[0] > 0) {
        out[0].d[0] = in[0].d[0];
        return 0;
    }
    std::strncpy(error, "gain must be positive", size_t(size) - 1);
    return 3;
}
RKALGO_EXPORT void rkalgo_release(RkAlgoValue*, int) {}
}
