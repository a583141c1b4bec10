// SPDX-License-Identifier: Apache-2.0
// An algorithm library that writes the ROI shapes it received into a text output, one
// "type:value,value,..." per shape, joined by ';'. Built twice: for the current ABI and, with
// SHAPE_ECHO_ABI_V1, for ABI version 1 with that version's shape layout.
#include <rkdesigner/rkalgorithm.h>

#include <cstdio>
#include <string>

namespace {

#ifdef SHAPE_ECHO_ABI_V1
constexpr int kAbiVersion = 1;
struct Shape { // the layout of version 1
    int type;
    int valueCount;
    float values[4];
};
const RkAlgoParamDescV2 kInputs[] = {{"ROI", RKALGO_ROI, 0, nullptr, "shapes to echo"}};
const RkAlgoParamDescV2 kOutputs[] = {{"echo", RKALGO_STRING, 0, nullptr, "the shapes received"}};
#else
constexpr int kAbiVersion = RKALGO_ABI_VERSION;
using Shape = RkAlgoShape;
const RkAlgoParamDesc kInputs[] = {{"ROI", RKALGO_ROI, 0, nullptr, "shapes to echo", 0, 0, 0}};
const RkAlgoParamDesc kOutputs[] = {{"echo", RKALGO_STRING, 0, nullptr, "the shapes received", 0, 0, 0}};
#endif

// Versions before 3 declare the shorter parameter record; the descriptor's pointers carry it.
const RkAlgoDescriptor kDescriptor = {kAbiVersion,
                                      "shapeecho",
                                      "",
                                      1,
                                      reinterpret_cast<const RkAlgoParamDesc*>(kInputs),
                                      1,
                                      reinterpret_cast<const RkAlgoParamDesc*>(kOutputs)};

std::string g_echo; // the output text lives until the next run

} // namespace

extern "C" {
RKALGO_EXPORT const RkAlgoDescriptor* rkalgo_describe(void) { return &kDescriptor; }
RKALGO_EXPORT int rkalgo_run(const RkAlgoImage*, const RkAlgoValue* in, int, RkAlgoValue* out, int, char*, int)
{
    g_echo.clear();
    const Shape* shapes = reinterpret_cast<const Shape*>(in[0].shapes);
    for (int i = 0; i < in[0].shapeCount; ++i) {
        if (i > 0)
            g_echo += ';';
        g_echo += std::to_string(shapes[i].type) + ':';
        for (int k = 0; k < shapes[i].valueCount; ++k) {
            char number[32];
            std::snprintf(number, sizeof number, "%s%g", k > 0 ? "," : "", double(shapes[i].values[k]));
            g_echo += number;
        }
    }
    out[0].s = g_echo.c_str();
    return 0;
}
RKALGO_EXPORT void rkalgo_release(RkAlgoValue*, int) {}
}
