// SPDX-License-Identifier: Apache-2.0
// An algorithm library that counts how often the host asks for its descriptor, so that tests
// can tell how many times a library file was described (rkTestDescribeCalls). Its run copies
// the input "level" to the output "echo", so each algorithm record's own value shows.
#include <rkdesigner/rkalgorithm.h>

namespace {

const RkAlgoParamDesc kInputs[] = {{"level", RKALGO_INT, 5, nullptr, "the number to echo", 0, 100, 1}};
const RkAlgoParamDesc kOutputs[] = {{"echo", RKALGO_INT, 0, nullptr, "the level it was given", 0, 0, 0}};
const RkAlgoDescriptor kDescriptor = {RKALGO_ABI_VERSION, "describecount", "", 1, kInputs, 1, kOutputs};
int describeCalls = 0;

} // namespace

extern "C" {
RKALGO_EXPORT const RkAlgoDescriptor* rkalgo_describe(void)
{
    ++describeCalls;
    return &kDescriptor;
}
RKALGO_EXPORT int rkalgo_run(const RkAlgoImage*, const RkAlgoValue* in, int, RkAlgoValue* out, int, char*, int)
{
    out[0].i = in[0].i;
    return 0;
}
RKALGO_EXPORT void rkalgo_release(RkAlgoValue*, int) {}
RKALGO_EXPORT int rkTestDescribeCalls(void) { return describeCalls; }
}
