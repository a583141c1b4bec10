// SPDX-License-Identifier: Apache-2.0
/* C ABI between the reference host and its algorithm libraries. A library exports
 * rkalgo_describe, rkalgo_run and rkalgo_release with C linkage; the host resolves them by
 * name. Plain C types only, so a library needs neither Qt nor the host's C++ classes. */
#ifndef RKDESIGNER_RKALGORITHM_H
#define RKDESIGNER_RKALGORITHM_H

#include "rkroishape.h"

#if defined(_WIN32)
#define RKALGO_EXPORT __declspec(dllexport)
#else
#define RKALGO_EXPORT __attribute__((visibility("default")))
#endif

#define RKALGO_ABI_VERSION 2
/* The host still runs libraries of version 1: they get shapes in that version's layout
 * (type, valueCount, float values[4]); a ROI holding a type beyond 2 fails their run. */
#define RKALGO_ABI_VERSION_OLDEST 1
#define RKALGO_DESCRIBE_SYMBOL "rkalgo_describe"
#define RKALGO_RUN_SYMBOL "rkalgo_run"
#define RKALGO_RELEASE_SYMBOL "rkalgo_release"

/* Type codes: the same numbers as the host's parameter types. */
enum {
    RKALGO_INT = 0,
    RKALGO_BOOLEAN = 1,
    RKALGO_STRING = 2,
    RKALGO_DOUBLE = 3,
    RKALGO_IMAGE = 4,
    RKALGO_POINT = 5,
    RKALGO_POINTF = 6,
    RKALGO_RECT = 7,
    RKALGO_RECTF = 8,
    RKALGO_ROI = 9,
    RKALGO_MAT = 10
};

/* An 8-bit image, 1 (grey) or 3 (BGR) channels, rows `step` bytes apart (step >= width x
 * channels). The pixels are read-only for whoever receives the image: the host's input image
 * and image inputs are copies made for one call, valid only during it; an output image
 * belongs to the library until rkalgo_release. */
typedef struct RkAlgoImage {
    int width;
    int height;
    int channels;
    int step;
    const unsigned char* data;
} RkAlgoImage;

/* Shape type codes and their values: <rkdesigner/rkroishape.h>, the one definition of the ROI
 * shape format. */
/* One ROI: valueCount numbers at values, as its type lists them (2 x the vertex count for a
 * polygon). The host hands over only shapes whose values fit their type (rkroi::shapeFit); a run
 * whose ROI input holds one that does not fit fails before the library is called. */
typedef struct RkAlgoShape {
    int type;
    int valueCount;
    const float* values;
} RkAlgoShape;

/* A value. Which members count depends on the type:
 * INT, BOOLEAN: i; DOUBLE: d[0]; POINT, POINTF: d[0], d[1]; RECT, RECTF: d[0..3];
 * STRING: s (UTF-8); ROI: shapeCount shapes (the first shape of each ROI, in order);
 * IMAGE, MAT: image.
 * An output must fit its type: finite numbers, INT within 32 bits, POINT and RECT members
 * within 32 bits once rounded (POINT) or truncated (RECT), x + width and y + height too;
 * otherwise the run fails naming the output and the value. A DOUBLE output may be NaN only
 * when the library sets i to RKALGO_NAN_MEANT (for instance "nothing measured"). */
#define RKALGO_NAN_MEANT 1
typedef struct RkAlgoValue {
    int type;
    int shapeCount;
    long long i;
    double d[4];
    const char* s;
    const RkAlgoShape* shapes;
    RkAlgoImage image;
} RkAlgoValue;

/* A declared parameter; INT, BOOLEAN and DOUBLE defaults come from defaultNumber,
 * STRING defaults from defaultText; other types start empty. */
typedef struct RkAlgoParamDesc {
    const char* name;
    int type;
    double defaultNumber;
    const char* defaultText;
    const char* description;
} RkAlgoParamDesc;

typedef struct RkAlgoDescriptor {
    int abiVersion; /* RKALGO_ABI_VERSION of the library */
    const char* name;
    const char* description;
    int inputCount;
    const RkAlgoParamDesc* inputs;
    int outputCount;
    const RkAlgoParamDesc* outputs;
} RkAlgoDescriptor;

#ifdef __cplusplus
extern "C" {
#endif

typedef const RkAlgoDescriptor* (*RkAlgoDescribeFn)(void);
/* Runs on image with one value per declared input (declaration order). outputs holds one
 * zeroed value per declared output, with its type set; the library fills them. Returns 0 on
 * success; otherwise writes a NUL-terminated reason into error (errorSize bytes). The image
 * and the inputs are read-only. */
typedef int (*RkAlgoRunFn)(const RkAlgoImage* image, const RkAlgoValue* inputs, int inputCount, RkAlgoValue* outputs,
                           int outputCount, char* error, int errorSize);
/* Frees what rkalgo_run allocated in outputs (image data). Called once after every run. */
typedef void (*RkAlgoReleaseFn)(RkAlgoValue* outputs, int outputCount);

#ifdef __cplusplus
}
#endif

#endif /* RKDESIGNER_RKALGORITHM_H */
