// SPDX-License-Identifier: Apache-2.0
// A library that exports the algorithm symbols but declares another ABI version.
#include <rkdesigner/rkalgorithm.h>

namespace {
constexpr int kUnknownVersion = 42; // a version no host runs
const RkAlgoDescriptor kDescriptor = {kUnknownVersion, "badabi", "", 0, nullptr, 0, nullptr};
} // namespace

extern "C" {
RKALGO_EXPORT const RkAlgoDescriptor* rkalgo_describe(void) { return &kDescriptor; }
RKALGO_EXPORT int rkalgo_run(const RkAlgoImage*, const RkAlgoValue*, int, RkAlgoValue*, int, char*, int) { return 1; }
RKALGO_EXPORT void rkalgo_release(RkAlgoValue*, int) {}
}
