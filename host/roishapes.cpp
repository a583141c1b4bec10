// SPDX-License-Identifier: Apache-2.0
#include "host/roishapes.h"

#include <cmath>

namespace rkhost {

namespace {

constexpr float kMaxRoiCoordinate = 1e6f; // larger ROI values are no image coordinates
constexpr int kMinPolygonVertices = 3;
constexpr int kLastCodeOfVersion1 = RoiEllipse;
constexpr int kValuesOfVersion1 = 4;

} // namespace

int roiShapeValueCount(const RoiShape& s)
{
    const int n = s.values.size();
    int need = 0;
    switch (s.type) {
    case RoiRect:
    case RoiEllipse:
    case RoiRing:
        need = 4;
        break;
    case RoiCircle:
        need = 3;
        break;
    case RoiRotatedRect:
        need = 5;
        break;
    case RoiPolygon:
        return n % 2 == 0 && n >= 2 * kMinPolygonVertices ? n : 0;
    default:
        return 0;
    }
    return n >= need ? need : 0;
}

bool roiShapeFits(const RoiShape& s)
{
    if (roiShapeValueCount(s) == 0)
        return false;
    if (s.type == RoiRing)
        return 0.f <= s.values[2] && s.values[2] < s.values[3];
    return true;
}

bool AbiShapes::build(const RK_DETECTOR_ROI_DATA& roi, int abiVersion, QString* why)
{
    v1 = abiVersion < 2;
    valueStore.clear();
    shapes.clear();
    shapesV1.clear();
    for (const QList<RoiShape>& g : roi.groups) {
        if (g.isEmpty())
            continue;
        const RoiShape& s = g.first();
        const int n = roiShapeValueCount(s);
        if (n == 0 || (v1 && s.type > kLastCodeOfVersion1))
            continue;
        std::vector<float> values(s.values.begin(), s.values.begin() + n);
        for (float v : values)
            if (!std::isfinite(v) || std::fabs(v) > kMaxRoiCoordinate) {
                *why = QStringLiteral("holds a shape with invalid values");
                return false;
            }
        if (!roiShapeFits(s))
            continue;
        valueStore.push_back(std::move(values));
        shapes.push_back(RkAlgoShape{s.type, n, nullptr});
    }
    // The values are in place now; point the shapes at them.
    for (size_t i = 0; i < shapes.size(); ++i)
        shapes[i].values = valueStore[i].data();
    if (v1) {
        for (const RkAlgoShape& s : shapes) {
            ShapeV1 old{s.type, s.valueCount, {0, 0, 0, 0}};
            for (int i = 0; i < s.valueCount && i < kValuesOfVersion1; ++i)
                old.values[i] = s.values[i];
            shapesV1.push_back(old);
        }
    }
    return true;
}

int AbiShapes::count() const { return int(shapes.size()); }

const RkAlgoShape* AbiShapes::data() const
{
    if (shapes.empty())
        return nullptr;
    // A version 1 library reads the pointer as an array of its own layout.
    return v1 ? reinterpret_cast<const RkAlgoShape*>(shapesV1.data()) : shapes.data();
}

} // namespace rkhost
