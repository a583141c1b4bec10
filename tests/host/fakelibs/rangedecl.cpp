// SPDX-License-Identifier: Apache-2.0
// An algorithm library built once per ABI version (RANGE_DECL_ABI 1, 2 or 3) with the same four
// inputs; version 3 also declares their ranges. Its run writes what it received into "summary"
// and its version into "version", so one host can load and run all three side by side.
#include <rkdesigner/rkalgorithm.h>

#include <cstdio>

namespace {

#if RANGE_DECL_ABI >= 3
using Desc = RkAlgoParamDesc;
const Desc kInputs[] = {{"count", RKALGO_INT, 7, nullptr, "a whole number", 1, 20, 1},
                        {"gain", RKALGO_DOUBLE, 2.5, nullptr, "a number", 0, 10, 0.25},
                        {"label", RKALGO_STRING, 0, "abc", "a text", 0, 0, 0},
                        {"level", RKALGO_DOUBLE, 0.5, nullptr, "a number without step", -1, 1, 0}};
const Desc kOutputs[] = {{"version", RKALGO_INT, 0, nullptr, "", 0, 0, 0},
                         {"summary", RKALGO_STRING, 0, nullptr, "", 0, 0, 0}};
#else
using Desc = RkAlgoParamDescV2; // the record of versions 1 and 2
const Desc kInputs[] = {{"count", RKALGO_INT, 7, nullptr, "a whole number"},
                        {"gain", RKALGO_DOUBLE, 2.5, nullptr, "a number"},
                        {"label", RKALGO_STRING, 0, "abc", "a text"},
                        {"level", RKALGO_DOUBLE, 0.5, nullptr, "a number without step"}};
const Desc kOutputs[] = {{"version", RKALGO_INT, 0, nullptr, ""}, {"summary", RKALGO_STRING, 0, nullptr, ""}};
#endif

const RkAlgoDescriptor kDescriptor = {RANGE_DECL_ABI,
                                      "rangedecl",
                                      "",
                                      4,
                                      reinterpret_cast<const RkAlgoParamDesc*>(kInputs),
                                      2,
                                      reinterpret_cast<const RkAlgoParamDesc*>(kOutputs)};

char g_summary[128]; // the output text lives until the next run

} // namespace

extern "C" {
RKALGO_EXPORT const RkAlgoDescriptor* rkalgo_describe(void) { return &kDescriptor; }
RKALGO_EXPORT int rkalgo_run(const RkAlgoImage*, const RkAlgoValue* in, int, RkAlgoValue* out, int, char*, int)
{
    std::snprintf(g_summary, sizeof g_summary, "count=%lld gain=%g label=%s level=%g", in[0].i, in[1].d[0], in[2].s,
                  in[3].d[0]);
    out[0].i = RANGE_DECL_ABI;
    out[1].s = g_summary;
    return 0;
}
RKALGO_EXPORT void rkalgo_release(RkAlgoValue*, int) {}
}
