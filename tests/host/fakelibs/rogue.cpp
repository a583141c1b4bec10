// SPDX-License-Identifier: Apache-2.0
// Algorithm libraries that break the ABI's rules, one way each (chosen by ROGUE_MODE when
// the library is built): they throw across the C boundary, return images whose fields lie,
// declare a name twice, or write into the images the host hands them.
#include <rkdesigner/rkalgorithm.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#define ROGUE_THROW_DESCRIBE 1
#define ROGUE_THROW_RELEASE 2
#define ROGUE_BAD_OUTPUT 3
#define ROGUE_DUPLICATE_OUTPUTS 4
#define ROGUE_WRITES_INPUT 5

namespace {
// BAD_OUTPUT: the input "lie" picks the field that is wrong in the returned image.
enum Lie { ShortStep, NegativeStep, NullData, TwoChannels, HugeWidth, ZeroHeight };

const RkAlgoParamDesc kInputs[] = {{"lie", RKALGO_INT, 0, nullptr, "which field of the output is wrong", 0, 0, 0},
                                   {"picture", RKALGO_MAT, 0, nullptr, "an image input", 0, 0, 0}};
#if ROGUE_MODE == ROGUE_DUPLICATE_OUTPUTS
const RkAlgoParamDesc kOutputs[] = {{"overlay", RKALGO_IMAGE, 0, nullptr, "", 0, 0, 0},
                                    {"overlay", RKALGO_INT, 0, nullptr, "", 0, 0, 0}};
#else
const RkAlgoParamDesc kOutputs[] = {{"overlay", RKALGO_IMAGE, 0, nullptr, "", 0, 0, 0}};
#endif
const RkAlgoDescriptor kDescriptor = {
    RKALGO_ABI_VERSION, "rogue", "", 2, kInputs, int(sizeof(kOutputs) / sizeof(kOutputs[0])), kOutputs};

unsigned char* g_pixels = nullptr; // the returned image's pixels, freed on release

#if ROGUE_MODE == ROGUE_WRITES_INPUT
void invert(const RkAlgoImage& image)
{
    auto* data = const_cast<unsigned char*>(image.data); // exactly what the ABI forbids
    for (int y = 0; data && y < image.height; ++y)
        for (int x = 0; x < image.width * image.channels; ++x)
            data[y * image.step + x] = static_cast<unsigned char>(255 - data[y * image.step + x]);
}
#endif
} // namespace

extern "C" {
RKALGO_EXPORT const RkAlgoDescriptor* rkalgo_describe(void)
{
#if ROGUE_MODE == ROGUE_THROW_DESCRIBE
    throw std::runtime_error("describe is broken");
#else
    return &kDescriptor;
#endif
}

RKALGO_EXPORT int rkalgo_run(const RkAlgoImage* image, const RkAlgoValue* in, int, RkAlgoValue* out, int, char*, int)
{
#if ROGUE_MODE == ROGUE_WRITES_INPUT
    invert(*image);
    invert(in[1].image);
#endif
    constexpr int kSide = 8;
    g_pixels = static_cast<unsigned char*>(std::calloc(kSide * kSide, 3));
    RkAlgoImage img{kSide, kSide, 1, kSide, g_pixels};
    switch (ROGUE_MODE == ROGUE_BAD_OUTPUT ? int(in[0].i) : -1) {
    case ShortStep:
        img.channels = 3;
        break; // rows of 24 bytes, 8 bytes apart
    case NegativeStep:
        img.step = -kSide;
        break;
    case NullData:
        img.data = nullptr;
        break;
    case TwoChannels:
        img.channels = 2;
        break;
    case HugeWidth:
        img.width = 1 << 30;
        break;
    case ZeroHeight:
        img.height = 0;
        break;
    default:
        break;
    }
    (void)image;
    out[0].image = img;
    return 0;
}

RKALGO_EXPORT void rkalgo_release(RkAlgoValue*, int)
{
    std::free(g_pixels);
    g_pixels = nullptr;
#if ROGUE_MODE == ROGUE_THROW_RELEASE
    throw std::runtime_error("release is broken");
#endif
}
}
