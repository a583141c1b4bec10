// SPDX-License-Identifier: Apache-2.0
#include "roi/designeroptions.h"

namespace rk {

void DesignerOptions::apply(const QVariantMap& options)
{
    const auto shapes = options.constFind(QLatin1String(kRoiShapesOption));
    if (shapes != options.constEnd())
        setOfferedShapes(shapes->toStringList());
    const auto limits = options.constFind(QLatin1String(kLimitsFileOption));
    if (limits != options.constEnd())
        limitsPath = limits->toString();
    const auto readOnly = options.constFind(QLatin1String(kReadOnlyOption));
    if (readOnly != options.constEnd())
        readOnlyData = readOnly->toBool();
    const auto language = options.constFind(QLatin1String(kLanguageOption));
    if (language != options.constEnd())
        languageName = language->toString();
}

void DesignerOptions::setOfferedShapes(const QStringList& names)
{
    rotatedRect = names.contains(QLatin1String(kRotatedRectName));
    ring = names.contains(QLatin1String(kRingName));
    polygon = names.contains(QLatin1String(kPolygonName));
}

bool DesignerOptions::offersShape(RoiShapeType type) const
{
    switch (type) {
    case RoiShapeType::RotatedRect:
        return rotatedRect;
    case RoiShapeType::Ring:
        return ring;
    case RoiShapeType::Polygon:
        return polygon;
    case RoiShapeType::None:
        return false;
    default:
        return true;
    }
}

const DesignerOptions& DesignerOptions::defaults()
{
    static const DesignerOptions none;
    return none;
}

} // namespace rk
