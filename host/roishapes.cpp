// SPDX-License-Identifier: Apache-2.0
#include "host/roishapes.h"

#include <cmath>

namespace rkhost {

namespace {

constexpr int kValuesOfVersion1 = 4;

} // namespace

QString roiShapeProblem(const RoiShape& s, int abiVersion)
{
    const rkroi::Fit fit = rkroi::shapeFit(s.type, s.values);
    const QString name = QString::fromLatin1(rkroi::shapeName(s.type));
    switch (fit) {
    case rkroi::Fit::Fits:
        break;
    case rkroi::Fit::UnknownType:
        return QStringLiteral("unknown shape type %1").arg(s.type);
    case rkroi::Fit::TooFewValues:
        return QStringLiteral("%1 needs %2 values, has %3")
            .arg(name)
            .arg(rkroi::usedValueCount(s.type, s.values.size()))
            .arg(s.values.size());
    case rkroi::Fit::OddPolygon:
        return QStringLiteral("%1, has %2").arg(QLatin1String(rkroi::fitReason(fit))).arg(s.values.size());
    case rkroi::Fit::FewVertices:
        return QStringLiteral("%1, has %2").arg(QLatin1String(rkroi::fitReason(fit))).arg(s.values.size() / 2);
    case rkroi::Fit::InvalidValue:
    case rkroi::Fit::RingRadii:
        return QString::fromLatin1(rkroi::fitReason(fit));
    }
    if (abiVersion < 2 && s.type > RKALGO_SHAPE_LAST_OF_VERSION_1)
        return QStringLiteral("a library of ABI version %1 takes no %2").arg(abiVersion).arg(name);
    return QString();
}

bool AbiShapes::build(const RK_DETECTOR_ROI_DATA& roi, int abiVersion, QString* why)
{
    v1 = abiVersion < 2;
    valueStore.clear();
    shapes.clear();
    shapesV1.clear();
    for (int gi = 0; gi < roi.groups.size(); ++gi) {
        const QList<RoiShape>& g = roi.groups.at(gi);
        if (g.isEmpty())
            continue;
        // Only the first shape of a ROI reaches the library; it must fit, or the run stops.
        const RoiShape& s = g.first();
        const QString problem = roiShapeProblem(s, abiVersion);
        if (!problem.isEmpty()) {
            *why = QStringLiteral("shape %1: %2").arg(gi + 1).arg(problem);
            return false;
        }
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
