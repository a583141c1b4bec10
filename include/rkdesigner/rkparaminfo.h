// SPDX-License-Identifier: Apache-2.0
/// \file rkparaminfo.h
/// \brief Parameter record, type codes and ROI value shared between the designer and its host.
///
/// Everything here is defined inline so that a host needs no symbol of the designer. The
/// records are read and written in place by both sides, so their layout is fixed (checked with
/// static_assert for Qt 5 and Qt 6 builds).
#ifndef RKDESIGNER_RKPARAMINFO_H
#define RKDESIGNER_RKPARAMINFO_H

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <opencv2/core.hpp>

#include <cstddef>

/// Type codes of a parameter (ParamInfo::type); the code is also the index into paramTypeNames.
enum ParamType : int {
    INT = 0,           ///< an integer (QVariant int)
    BOOLEAN = 1,       ///< true or false
    STRING = 2,        ///< text
    DOUBLE = 3,        ///< a floating-point number
    IMAGE = 4,         ///< an image (QImage)
    POINT = 5,         ///< an integer point (QPoint)
    POINTF = 6,        ///< a point (QPointF)
    RECT = 7,          ///< an integer rectangle (QRect)
    RECTF = 8,         ///< a rectangle (QRectF)
    ROI = 9,           ///< regions of interest (RK_DETECTOR_ROI_DATA)
    MAT = 10,          ///< an OpenCV matrix (cv::Mat)
    LIST_INT = 11,     ///< a list of integers
    LIST_BOOLEAN = 12, ///< a list of booleans
    LIST_STRING = 13,  ///< a list of texts
    LIST_DOUBLE = 14,  ///< a list of floating-point numbers
    USER = 15          ///< a value of the host's own type
};

/// Number of type codes.
constexpr int kParamTypeCount = 16;

/// Names of the type codes, in code order ("INT" ... "USER").
inline constexpr const char* const paramTypeNames[kParamTypeCount] = {
    "INT",   "BOOLEAN", "STRING", "DOUBLE",   "IMAGE",        "POINT",       "POINTF",      "RECT",
    "RECTF", "ROI",     "MAT",    "LIST_INT", "LIST_BOOLEAN", "LIST_STRING", "LIST_DOUBLE", "USER"};

/// The host's parameter record. Both sides read the fields in place, so the layout is fixed.
struct ParamInfo {
    qint32 id = 0;                          ///< assigned by the host
    qint32 hostTag = -1;                    ///< the host's own value; -1 in records the designer builds
    qint32 relyOnAlgoId = -1;               ///< algorithm whose output this parameter relies on; -1 = none
    qint32 relyOnParamId = -1;              ///< output parameter of that algorithm; -1 = none
    QString name;                           ///< unique among the algorithm's parameters of one direction
    qint32 type = INT;                      ///< a ParamType code
    qint32 reserved0 = 0;                   ///< padding made explicit
    QVariant value = QVariant(0);           ///< the value, of the variant type the code names
    QString description;                    ///< free text
    bool save = false;                      ///< the "是否保存" (save it) flag; its meaning is the host's
    bool locked = false;                    ///< the "是否锁定" (locked) flag; its meaning is the host's
    char reserved1[6] = {0, 0, 0, 0, 0, 0}; ///< padding made explicit
    QVariantMap attributes;                 ///< the host's own; empty in records the designer builds, never read

    /// An INT parameter without name, value 0.
    ParamInfo() = default;
    /// A parameter with the given fields; id stays 0 until the host assigns one.
    ParamInfo(const QString& name_, int type_, const QVariant& value_ = QVariant(0),
              const QString& description_ = QString(), int hostTag_ = -1, int relyOnAlgoId_ = -1,
              int relyOnParamId_ = -1, bool save_ = false, bool locked_ = false,
              const QVariantMap& attributes_ = QVariantMap())
        : hostTag(hostTag_), relyOnAlgoId(relyOnAlgoId_), relyOnParamId(relyOnParamId_), name(name_), type(type_),
          value(value_), description(description_), save(save_), locked(locked_), attributes(attributes_)
    {
    }
};

/// One shape of a ROI, values in image pixels:
///   0 rectangle (cx, cy, w, h), 1 circle (cx, cy, r), 2 ellipse (cx, cy, a, b);
///   3 rotated rectangle (cx, cy, w, h, angle in degrees, clockwise on screen as cv::RotatedRect),
///   4 ring (cx, cy, inner radius, outer radius; 0 <= inner < outer),
///   5 polygon (x1, y1, x2, y2, ...; at least three vertices in drawing order, closed implicitly).
/// The designer hands out codes 3 to 5 only to a host that named them in SetOptions' "roiShapes".
/// Which value lists fit their code: rkroishape.h.
struct RoiShape {
    qint32 type = 0;      ///< the shape's code (RKALGO_SHAPE_RECT ...)
    qint32 reserved0 = 0; ///< padding made explicit
    QList<float> values;  ///< the values the code lists
};

/// The value of a ROI parameter: one inner list per ROI, and the image they were drawn on.
struct RK_DETECTOR_ROI_DATA {
    QList<QList<RoiShape>> groups; ///< one list per ROI; its first shape is the ROI
    cv::Mat image;                 ///< the image the shapes were drawn on
};

Q_DECLARE_METATYPE(RK_DETECTOR_ROI_DATA)
Q_DECLARE_METATYPE(cv::Mat)

#if defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__)
#if QT_VERSION_MAJOR >= 6
// Qt 6: QString and QList are three pointers wide, QVariant 32 bytes.
static_assert(offsetof(ParamInfo, id) == 0, "ParamInfo layout");
static_assert(offsetof(ParamInfo, hostTag) == 4, "ParamInfo layout");
static_assert(offsetof(ParamInfo, relyOnAlgoId) == 8, "ParamInfo layout");
static_assert(offsetof(ParamInfo, relyOnParamId) == 12, "ParamInfo layout");
static_assert(offsetof(ParamInfo, name) == 16, "ParamInfo layout");
static_assert(offsetof(ParamInfo, type) == 40, "ParamInfo layout");
static_assert(offsetof(ParamInfo, value) == 48, "ParamInfo layout");
static_assert(offsetof(ParamInfo, description) == 80, "ParamInfo layout");
static_assert(offsetof(ParamInfo, save) == 104, "ParamInfo layout");
static_assert(offsetof(ParamInfo, locked) == 105, "ParamInfo layout");
static_assert(offsetof(ParamInfo, attributes) == 112, "ParamInfo layout");
static_assert(sizeof(ParamInfo) == 120, "ParamInfo layout");
static_assert(offsetof(RoiShape, type) == 0, "RoiShape layout");
static_assert(offsetof(RoiShape, values) == 8, "RoiShape layout");
static_assert(sizeof(RoiShape) == 32, "RoiShape layout");
static_assert(offsetof(RK_DETECTOR_ROI_DATA, groups) == 0, "RK_DETECTOR_ROI_DATA layout");
static_assert(offsetof(RK_DETECTOR_ROI_DATA, image) == 24, "RK_DETECTOR_ROI_DATA layout");
static_assert(sizeof(RK_DETECTOR_ROI_DATA) == 120, "RK_DETECTOR_ROI_DATA layout");
#else
static_assert(offsetof(ParamInfo, id) == 0, "ParamInfo layout");
static_assert(offsetof(ParamInfo, hostTag) == 4, "ParamInfo layout");
static_assert(offsetof(ParamInfo, relyOnAlgoId) == 8, "ParamInfo layout");
static_assert(offsetof(ParamInfo, relyOnParamId) == 12, "ParamInfo layout");
static_assert(offsetof(ParamInfo, name) == 16, "ParamInfo layout");
static_assert(offsetof(ParamInfo, type) == 24, "ParamInfo layout");
static_assert(offsetof(ParamInfo, value) == 32, "ParamInfo layout");
static_assert(offsetof(ParamInfo, description) == 48, "ParamInfo layout");
static_assert(offsetof(ParamInfo, save) == 56, "ParamInfo layout");
static_assert(offsetof(ParamInfo, locked) == 57, "ParamInfo layout");
static_assert(offsetof(ParamInfo, attributes) == 64, "ParamInfo layout");
static_assert(sizeof(ParamInfo) == 72, "ParamInfo layout");
static_assert(offsetof(RoiShape, type) == 0, "RoiShape layout");
static_assert(offsetof(RoiShape, values) == 8, "RoiShape layout");
static_assert(sizeof(RoiShape) == 16, "RoiShape layout");
static_assert(offsetof(RK_DETECTOR_ROI_DATA, groups) == 0, "RK_DETECTOR_ROI_DATA layout");
static_assert(offsetof(RK_DETECTOR_ROI_DATA, image) == 8, "RK_DETECTOR_ROI_DATA layout");
static_assert(sizeof(RK_DETECTOR_ROI_DATA) == 104, "RK_DETECTOR_ROI_DATA layout");
#endif
#endif

#endif // RKDESIGNER_RKPARAMINFO_H
