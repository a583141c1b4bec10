// SPDX-License-Identifier: Apache-2.0
/** \file rkalgorithm.h
 * \brief C ABI between the reference host and its algorithm libraries.
 *
 * A library exports rkalgo_describe, rkalgo_run and rkalgo_release with C linkage (types
 * RkAlgoDescribeFn, RkAlgoRunFn and RkAlgoReleaseFn); the host resolves them by name. Plain C
 * types only, so a library needs neither Qt nor the host's C++ classes: against an installed
 * SDK it builds with find_package(RkDesigner COMPONENTS headers) alone. */
#ifndef RKDESIGNER_RKALGORITHM_H
#define RKDESIGNER_RKALGORITHM_H

#include "rkroishape.h"

#include <stddef.h>

/** Marks a library's three functions as visible in its dynamic symbol table. */
#if defined(_WIN32)
#define RKALGO_EXPORT __declspec(dllexport)
#else
#define RKALGO_EXPORT __attribute__((visibility("default")))
#endif

/** The ABI version of this header; a library puts it into RkAlgoDescriptor::abiVersion. */
#define RKALGO_ABI_VERSION 3
/** The oldest version the host still runs. Libraries of version 1 get shapes in that version's
 * layout (type, valueCount, float values[4]); a ROI holding a type beyond 2 fails their run.
 * Libraries of versions 1 and 2 declare their parameters in the shorter RkAlgoParamDescV2. */
#define RKALGO_ABI_VERSION_OLDEST 1
/** Name of the describe function (RkAlgoDescribeFn). */
#define RKALGO_DESCRIBE_SYMBOL "rkalgo_describe"
/** Name of the run function (RkAlgoRunFn). */
#define RKALGO_RUN_SYMBOL "rkalgo_run"
/** Name of the release function (RkAlgoReleaseFn). */
#define RKALGO_RELEASE_SYMBOL "rkalgo_release"

/** Type codes of values (RkAlgoValue::type, RkAlgoParamDesc::type): the same numbers as the
 * host's parameter types. */
enum {
    RKALGO_INT = 0,     /**< an integer: RkAlgoValue::i */
    RKALGO_BOOLEAN = 1, /**< 0 or 1: RkAlgoValue::i */
    RKALGO_STRING = 2,  /**< UTF-8 text: RkAlgoValue::s */
    RKALGO_DOUBLE = 3,  /**< a number: RkAlgoValue::d[0] */
    RKALGO_IMAGE = 4,   /**< an image: RkAlgoValue::image */
    RKALGO_POINT = 5,   /**< an integer point: d[0], d[1] */
    RKALGO_POINTF = 6,  /**< a point: d[0], d[1] */
    RKALGO_RECT = 7,    /**< an integer rectangle: d[0..3] (x, y, width, height) */
    RKALGO_RECTF = 8,   /**< a rectangle: d[0..3] */
    RKALGO_ROI = 9,     /**< ROIs: RkAlgoValue::shapes */
    RKALGO_MAT = 10     /**< a matrix, as an image: RkAlgoValue::image */
};

/** An 8-bit image, 1 (grey) or 3 (BGR) channels, rows `step` bytes apart (step >= width x
 * channels). The pixels are read-only for whoever receives the image: the host's input image
 * and image inputs are copies made for one call, valid only during it; an output image
 * belongs to the library until rkalgo_release. */
typedef struct RkAlgoImage {
    int width;                 /**< pixels per row */
    int height;                /**< rows */
    int channels;              /**< 1 (grey) or 3 (BGR) */
    int step;                  /**< bytes from one row to the next */
    const unsigned char* data; /**< the first row */
} RkAlgoImage;

/* Shape type codes and their values: <rkdesigner/rkroishape.h>, the one definition of the ROI
 * shape format. */
/** One ROI: valueCount numbers at values, as its type lists them (2 x the vertex count for a
 * polygon). The host hands over only shapes whose values fit their type (rkroi::shapeFit); a run
 * whose ROI input holds one that does not fit fails before the library is called. */
typedef struct RkAlgoShape {
    int type;            /**< the shape code (RKALGO_SHAPE_RECT ...) */
    int valueCount;      /**< how many numbers values holds */
    const float* values; /**< the numbers, in image pixels */
} RkAlgoShape;

/** A value. Which members count depends on the type:
 * INT, BOOLEAN: i; DOUBLE: d[0]; POINT, POINTF: d[0], d[1]; RECT, RECTF: d[0..3];
 * STRING: s (UTF-8); ROI: shapeCount shapes (the first shape of each ROI, in order);
 * IMAGE, MAT: image.
 * An output must fit its type: finite numbers, INT within 32 bits, POINT and RECT members
 * within 32 bits once rounded (POINT) or truncated (RECT), x + width and y + height too;
 * otherwise the run fails naming the output and the value. A DOUBLE output may be NaN only
 * when the library sets i to RKALGO_NAN_MEANT (for instance "nothing measured"). */
typedef struct RkAlgoValue {
    int type;                  /**< the type code (RKALGO_INT ...) */
    int shapeCount;            /**< ROI: how many shapes are at shapes */
    long long i;               /**< INT, BOOLEAN; for a DOUBLE output, RKALGO_NAN_MEANT allows NaN */
    double d[4];               /**< DOUBLE, POINT, POINTF, RECT, RECTF */
    const char* s;             /**< STRING, UTF-8, NUL-terminated */
    const RkAlgoShape* shapes; /**< ROI */
    RkAlgoImage image;         /**< IMAGE, MAT */
} RkAlgoValue;
/** Set in RkAlgoValue::i of a DOUBLE output whose NaN is meant ("nothing measured"). */
#define RKALGO_NAN_MEANT 1

/** A declared parameter; INT, BOOLEAN and DOUBLE defaults come from defaultNumber,
 * STRING defaults from defaultText; other types start empty.
 * Since version 3 an INT or DOUBLE input may declare the range its value keeps to
 * (minimum <= value <= maximum; minimum < maximum, the default inside; both 0: no range) and
 * the step of an editor (0: none). All three 0 means none; the host ignores them on outputs
 * and other types. */
typedef struct RkAlgoParamDesc {
    const char* name;        /**< unique among the inputs, or among the outputs */
    int type;                /**< the type code (RKALGO_INT ...) */
    double defaultNumber;    /**< default of an INT, BOOLEAN or DOUBLE parameter */
    const char* defaultText; /**< default of a STRING parameter (may be null) */
    const char* description; /**< free text (may be null) */
    double minimum;          /**< least value of an INT or DOUBLE input (with maximum; both 0: no range) */
    double maximum;          /**< greatest value of an INT or DOUBLE input */
    double step;             /**< step of the value's editor; 0: none */
} RkAlgoParamDesc;

/** The parameter record of versions 1 and 2: the same first five members, without the range.
 * The inputs and outputs of a library declaring version 1 or 2 are arrays of this record. */
typedef struct RkAlgoParamDescV2 {
    const char* name;        /**< as RkAlgoParamDesc::name */
    int type;                /**< as RkAlgoParamDesc::type */
    double defaultNumber;    /**< as RkAlgoParamDesc::defaultNumber */
    const char* defaultText; /**< as RkAlgoParamDesc::defaultText */
    const char* description; /**< as RkAlgoParamDesc::description */
} RkAlgoParamDescV2;

/** What a library is: its name and its declared inputs and outputs (rkalgo_describe). The
 * descriptor and everything it points to stay valid while the library is loaded. inputs and
 * outputs point to arrays of RkAlgoParamDesc, or of RkAlgoParamDescV2 when abiVersion is 1 or
 * 2. */
typedef struct RkAlgoDescriptor {
    int abiVersion;                 /**< RKALGO_ABI_VERSION of the library */
    const char* name;               /**< the algorithm's name */
    const char* description;        /**< free text */
    int inputCount;                 /**< how many inputs are at inputs */
    const RkAlgoParamDesc* inputs;  /**< the inputs, in the order rkalgo_run gets their values */
    int outputCount;                /**< how many outputs are at outputs */
    const RkAlgoParamDesc* outputs; /**< the outputs, in the order rkalgo_run fills them */
} RkAlgoDescriptor;

/* The layouts libraries are built against: versions 1 and 2 end after description, version 3
 * appends the range. */
#if (defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__)) &&                                                \
    (defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L))
#ifdef __cplusplus
#define RKALGO_STATIC_ASSERT static_assert
#else
#define RKALGO_STATIC_ASSERT _Static_assert
#endif
RKALGO_STATIC_ASSERT(offsetof(RkAlgoParamDescV2, name) == 0, "RkAlgoParamDescV2 layout");
RKALGO_STATIC_ASSERT(offsetof(RkAlgoParamDescV2, type) == 8, "RkAlgoParamDescV2 layout");
RKALGO_STATIC_ASSERT(offsetof(RkAlgoParamDescV2, defaultNumber) == 16, "RkAlgoParamDescV2 layout");
RKALGO_STATIC_ASSERT(offsetof(RkAlgoParamDescV2, defaultText) == 24, "RkAlgoParamDescV2 layout");
RKALGO_STATIC_ASSERT(offsetof(RkAlgoParamDescV2, description) == 32, "RkAlgoParamDescV2 layout");
RKALGO_STATIC_ASSERT(sizeof(RkAlgoParamDescV2) == 40, "RkAlgoParamDescV2 layout");
RKALGO_STATIC_ASSERT(offsetof(RkAlgoParamDesc, name) == 0, "RkAlgoParamDesc layout");
RKALGO_STATIC_ASSERT(offsetof(RkAlgoParamDesc, type) == 8, "RkAlgoParamDesc layout");
RKALGO_STATIC_ASSERT(offsetof(RkAlgoParamDesc, defaultNumber) == 16, "RkAlgoParamDesc layout");
RKALGO_STATIC_ASSERT(offsetof(RkAlgoParamDesc, defaultText) == 24, "RkAlgoParamDesc layout");
RKALGO_STATIC_ASSERT(offsetof(RkAlgoParamDesc, description) == 32, "RkAlgoParamDesc layout");
RKALGO_STATIC_ASSERT(offsetof(RkAlgoParamDesc, minimum) == 40, "RkAlgoParamDesc layout");
RKALGO_STATIC_ASSERT(offsetof(RkAlgoParamDesc, maximum) == 48, "RkAlgoParamDesc layout");
RKALGO_STATIC_ASSERT(offsetof(RkAlgoParamDesc, step) == 56, "RkAlgoParamDesc layout");
RKALGO_STATIC_ASSERT(sizeof(RkAlgoParamDesc) == 64, "RkAlgoParamDesc layout");
#undef RKALGO_STATIC_ASSERT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** rkalgo_describe: the library's descriptor. */
typedef const RkAlgoDescriptor* (*RkAlgoDescribeFn)(void);
/** rkalgo_run: runs on image with one value per declared input (declaration order). outputs holds one
 * zeroed value per declared output, with its type set; the library fills them. Returns 0 on
 * success; otherwise writes a NUL-terminated reason into error (errorSize bytes). The image
 * and the inputs are read-only. */
typedef int (*RkAlgoRunFn)(const RkAlgoImage* image, const RkAlgoValue* inputs, int inputCount, RkAlgoValue* outputs,
                           int outputCount, char* error, int errorSize);
/** rkalgo_release: frees what rkalgo_run allocated in outputs (image data). Called once after
 * every run. */
typedef void (*RkAlgoReleaseFn)(RkAlgoValue* outputs, int outputCount);

#ifdef __cplusplus
}
#endif

#endif /* RKDESIGNER_RKALGORITHM_H */
