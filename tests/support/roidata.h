// SPDX-License-Identifier: Apache-2.0
// Builders of ROI values for the suites: one shape, a value of shape groups, one circle.
#ifndef TESTS_SUPPORT_ROIDATA_H
#define TESTS_SUPPORT_ROIDATA_H

#include <rkdesigner/rkparaminfo.h>

#include <QList>

#include <cstring>

#include <opencv2/core.hpp>

namespace rktest {

// A shape of the given type code (0 rectangle, 1 circle, 2 ellipse, 3 rotated rectangle,
// 4 ring, 5 polygon) and values.
inline RoiShape roiShape(int type, const QList<float>& values)
{
    RoiShape s;
    s.type = type;
    s.values = values;
    return s;
}

// A ROI value of the given groups over image (none by default).
inline RK_DETECTOR_ROI_DATA roiOf(const QList<QList<RoiShape>>& groups, const cv::Mat& image = cv::Mat())
{
    RK_DETECTOR_ROI_DATA roi;
    roi.groups = groups;
    roi.image = image;
    return roi;
}

// A ROI value of one group holding one circle.
inline RK_DETECTOR_ROI_DATA circleRoi(float cx, float cy, float r) { return roiOf({{roiShape(1, {cx, cy, r})}}); }

// Groups with the rotated rectangle (3), ring (4) and polygon (5) codes, and shapes whose
// values do not fit their code: round trips must carry all of them unchanged.
inline QList<QList<RoiShape>> newShapeGroups()
{
    return {{roiShape(3, {120.5f, 80.25f, 60.f, 30.f, -27.5f})},
            {roiShape(4, {200.f, 150.f, 12.5f, 40.f})},
            {roiShape(5, {10.f, 10.f, 90.f, 15.f, 60.75f, 70.f, 5.f, 40.f})},
            {roiShape(4, {1.f, 2.f, 8.f, 8.f}), roiShape(3, {1.f, 2.f, 3.f})}, // inner = outer; no angle
            {roiShape(5, {0.f, 0.f, 10.f, 0.f, 10.f})},                        // odd polygon list
            {roiShape(12, {1.f, 2.f})}};                                       // unknown code
}

// The bit patterns of a group's types and values, so that NaN compares equal to itself.
inline QList<quint32> shapeBits(const QList<RoiShape>& group)
{
    QList<quint32> bits;
    for (const RoiShape& shape : group) {
        bits << quint32(shape.type) << quint32(shape.values.size());
        for (float v : shape.values) {
            quint32 word = 0;
            std::memcpy(&word, &v, sizeof word);
            bits << word;
        }
    }
    return bits;
}

} // namespace rktest

#endif // TESTS_SUPPORT_ROIDATA_H
