// Builders of ROI values for the suites: one shape, a value of shape groups, one circle.
#ifndef RK_ROIDATA_H
#define RK_ROIDATA_H

#include <rkdesigner/rkparaminfo.h>

#include <QList>

#include <cstring>

#include <opencv2/core.hpp>

namespace rktest {

// A shape of the given type code (0 rectangle, 1 circle, 2 ellipse) and values.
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
inline RK_DETECTOR_ROI_DATA circleRoi(float cx, float cy, float r)
{
    return roiOf({{roiShape(1, {cx, cy, r})}});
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

#endif // RK_ROIDATA_H
