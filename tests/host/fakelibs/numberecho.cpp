// SPDX-License-Identifier: Apache-2.0
// An algorithm library that writes a number it is given into one member of one output, so that
// tests can hand the host any number a library might produce. Inputs: "output" (which output,
// by name), "number" (its text, read with strtod; strtoll for the integer member i),
// "component" (which d[] member) and "nanMeant" (a DOUBLE output's NaN is on purpose). Every
// other member keeps a plain value.
#include <rkdesigner/rkalgorithm.h>

#include <cstdlib>
#include <cstring>

namespace {

const RkAlgoParamDesc kInputs[] = {{"output", RKALGO_STRING, 0, "int", "the output to write", 0, 0, 0},
                                   {"number", RKALGO_STRING, 0, "0", "the number, as text", 0, 0, 0},
                                   {"component", RKALGO_INT, 0, nullptr, "the d[] member", 0, 0, 0},
                                   {"nanMeant", RKALGO_BOOLEAN, 0, nullptr, "NaN on purpose", 0, 0, 0}};
const RkAlgoParamDesc kOutputs[] = {
    {"int", RKALGO_INT, 0, nullptr, "", 0, 0, 0},       {"bool", RKALGO_BOOLEAN, 0, nullptr, "", 0, 0, 0},
    {"double", RKALGO_DOUBLE, 0, nullptr, "", 0, 0, 0}, {"point", RKALGO_POINT, 0, nullptr, "", 0, 0, 0},
    {"pointf", RKALGO_POINTF, 0, nullptr, "", 0, 0, 0}, {"rect", RKALGO_RECT, 0, nullptr, "", 0, 0, 0},
    {"rectf", RKALGO_RECTF, 0, nullptr, "", 0, 0, 0}};
constexpr int kOutputCount = int(sizeof kOutputs / sizeof kOutputs[0]);
const RkAlgoDescriptor kDescriptor = {RKALGO_ABI_VERSION, "numberecho", "", 4, kInputs, kOutputCount, kOutputs};

} // namespace

extern "C" {
RKALGO_EXPORT const RkAlgoDescriptor* rkalgo_describe(void) { return &kDescriptor; }
RKALGO_EXPORT int rkalgo_run(const RkAlgoImage*, const RkAlgoValue* in, int, RkAlgoValue* out, int count, char*, int)
{
    for (int k = 0; k < count; ++k) {
        out[k].i = kOutputs[k].type == RKALGO_DOUBLE ? 0 : 1;
        for (int c = 0; c < 4; ++c)
            out[k].d[c] = c + 1;
    }
    const char* text = in[1].s ? in[1].s : "0";
    const int component = int(in[2].i) & 3;
    for (int k = 0; k < count; ++k) {
        if (!in[0].s || std::strcmp(in[0].s, kOutputs[k].name) != 0)
            continue;
        if (kOutputs[k].type == RKALGO_INT || kOutputs[k].type == RKALGO_BOOLEAN) {
            out[k].i = std::strtoll(text, nullptr, 10);
        } else {
            out[k].d[component] = std::strtod(text, nullptr);
            if (kOutputs[k].type == RKALGO_DOUBLE && in[3].i)
                out[k].i = RKALGO_NAN_MEANT;
        }
    }
    return 0;
}
RKALGO_EXPORT void rkalgo_release(RkAlgoValue*, int) {}
}
