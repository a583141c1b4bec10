// SPDX-License-Identifier: Apache-2.0
#include "host/roishapes.h"

#include <cmath>

namespace rkhost {

namespace {

constexpr int kValuesOfVersion1 = 4;

} // namespace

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
        const rkroi::Fit fit = rkroi::shapeFit(s.type, s.values);
        if (fit == rkroi::Fit::InvalidValue) {
            *why = QStringLiteral("holds a shape with invalid values");
            return false;
        }
        if (fit != rkroi::Fit::Fits || (v1 && s.type > RKALGO_SHAPE_LAST_OF_VERSION_1))
            continue;
        const int n = rkroi::usedValueCount(s.type, s.values.size());
        valueStore.emplace_back(s.values.begin(), s.values.begin() + n);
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
