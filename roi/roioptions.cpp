// SPDX-License-Identifier: Apache-2.0
#include "roi/roioptions.h"

namespace {

struct OfferedShapes {
    bool rotatedRect = false;
    bool ring = false;
    bool polygon = false;
};

OfferedShapes& offered()
{
    // Created on the first call with all flags false, so no optional shape is offered until names
    // arrive.
    static OfferedShapes shapes;
    return shapes;
}

} // namespace

void applyRoiOptions(const QVariantMap& options)
{
    const auto it = options.constFind(QLatin1String(kRoiShapesOption));
    if (it != options.constEnd())
        setOfferedRoiShapes(it->toStringList());
}

void setOfferedRoiShapes(const QStringList& names)
{
    OfferedShapes& s = offered();
    // Each flag is overwritten: a list with only "ring" switches the other two off, and an empty
    // list switches off all three.
    s.rotatedRect = names.contains(QLatin1String(kRotatedRectName));
    s.ring = names.contains(QLatin1String(kRingName));
    s.polygon = names.contains(QLatin1String(kPolygonName));
}

bool roiShapeOffered(RoiShapeType type)
{
    switch (type) {
    case RoiShapeType::RotatedRect:
        return offered().rotatedRect;
    case RoiShapeType::Ring:
        return offered().ring;
    case RoiShapeType::Polygon:
        return offered().polygon;
    case RoiShapeType::None:
        return false;
    default:
        return true;
    }
}
