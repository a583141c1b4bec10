// SPDX-License-Identifier: Apache-2.0
// Parameter record, type codes and ROI value shared between the designer and its host.
// Everything here is defined inline so that a host needs no symbol of the designer.
#ifndef RKDESIGNER_RKPARAMINFO_H
#define RKDESIGNER_RKPARAMINFO_H

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <opencv2/core.hpp>

#include <cstddef>

// Type codes of a parameter; the code is also the index into paramTypeNames.
enum ParamType : int {
    INT = 0,
    BOOLEAN = 1,
    STRING = 2,
    DOUBLE = 3,
    IMAGE = 4,
    POINT = 5,
    POINTF = 6,
    RECT = 7,
    RECTF = 8,
    ROI = 9,
    MAT = 10,
    LIST_INT = 11,
    LIST_BOOLEAN = 12,
    LIST_STRING = 13,
    LIST_DOUBLE = 14,
    USER = 15
};

constexpr int kParamTypeCount = 16;

// Names of the type codes, in code order.
inline constexpr const char* const paramTypeNames[kParamTypeCount] = {
    "INT",   "BOOLEAN", "STRING", "DOUBLE",   "IMAGE",        "POINT",       "POINTF",      "RECT",
    "RECTF", "ROI",     "MAT",    "LIST_INT", "LIST_BOOLEAN", "LIST_STRING", "LIST_DOUBLE", "USER"};

// The host's parameter record. Both sides read the fields in place, so the layout is fixed.
struct ParamInfo {
    qint32 id = 0;             // assigned by the host
    qint32 hostTag = -1;       // the host's own value; -1 in records the designer builds
    qint32 relyOnAlgoId = -1;  // algorithm whose output this parameter relies on; -1 = none
    qint32 relyOnParamId = -1; // output parameter of that algorithm; -1 = none
    QString name;
    qint32 type = INT;
    qint32 reserved0 = 0; // padding made explicit
    QVariant value = QVariant(0);
    QString description;
    bool save = false;
    bool locked = false;
    char reserved1[6] = {0, 0, 0, 0, 0, 0};
    QVariantMap attributes;

    ParamInfo() = default;
    ParamInfo(const QString& name_, int type_, const QVariant& value_ = QVariant(0),
              const QString& description_ = QString(), int hostTag_ = -1, int relyOnAlgoId_ = -1,
              int relyOnParamId_ = -1, bool save_ = false, bool locked_ = false,
              const QVariantMap& attributes_ = QVariantMap())
        : hostTag(hostTag_), relyOnAlgoId(relyOnAlgoId_), relyOnParamId(relyOnParamId_), name(name_), type(type_),
          value(value_), description(description_), save(save_), locked(locked_), attributes(attributes_)
    {
    }
};

// One shape of a ROI, values in image pixels:
//   0 rectangle (cx, cy, w, h), 1 circle (cx, cy, r), 2 ellipse (cx, cy, a, b);
//   3 rotated rectangle (cx, cy, w, h, angle in degrees, clockwise on screen as cv::RotatedRect),
//   4 ring (cx, cy, inner radius, outer radius; 0 <= inner < outer),
//   5 polygon (x1, y1, x2, y2, ...; at least three vertices in drawing order, closed implicitly).
// The designer hands out codes 3 to 5 only to a host that named them in SetOptions' "roiShapes".
struct RoiShape {
    qint32 type = 0;
    qint32 reserved0 = 0;
    QList<float> values;
};

// The value of a ROI parameter: one inner list per ROI, and the image they were drawn on.
struct RK_DETECTOR_ROI_DATA {
    QList<QList<RoiShape>> groups;
    cv::Mat image;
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
