// SPDX-License-Identifier: Apache-2.0
// Display text of parameter values, shared by the parameter tables and the run log.
#include "params/paramformat.h"

#include <rkdesigner/rkroishape.h>

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointF>

namespace {

// General format with 6 significant digits: 0.5, 100, 1.23457e-05.
QString formatReal(double x) { return QString::number(x, 'g', 6); }

// Number of values of a ROI shape that its text shows: those its type uses, when the list holds
// them all (by the SDK's shape format; an odd polygon list does not); 0 for a type the format
// does not define or a list too short for its type. What the values are is not judged here.
int roiValueCount(const RoiShape& shape)
{
    switch (rkroi::shapeFit(shape.type, shape.values)) {
    case rkroi::Fit::Fits:
    case rkroi::Fit::InvalidValue:
    case rkroi::Fit::RingRadii:
        return rkroi::usedValueCount(shape.type, shape.values.size());
    default:
        return 0;
    }
}

// Text of the first usable shape; a shape of an unknown type or with too few values is skipped,
// so the list is never read past its end. Empty when no shape qualifies.
QString formatRoi(const RK_DETECTOR_ROI_DATA& roi, bool* found)
{
    for (const QList<RoiShape>& group : roi.groups) {
        for (const RoiShape& shape : group) {
            const int needed = roiValueCount(shape);
            if (needed == 0)
                continue;
            QStringList parts;
            for (int i = 0; i < needed; ++i)
                parts << formatReal(double(shape.values.at(i)));
            *found = true;
            return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
        }
    }
    *found = false;
    return QString();
}

} // namespace

QString formatParamValue(int type, const QVariant& value)
{
    switch (type) {
    case INT:
        return QString::number(value.toInt());
    case DOUBLE:
        return formatReal(value.toDouble());
    case IMAGE:
        if (!value.isNull()) {
            const QImage image = qvariant_cast<QImage>(value);
            if (!image.isNull())
                return QStringLiteral("[%1*%2]").arg(image.width()).arg(image.height());
        }
        break;
    case POINT: {
        const QPoint p = value.toPoint();
        return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
    }
    case POINTF: {
        const QPointF p = value.toPointF();
        return QStringLiteral("(%1,%2)").arg(formatReal(p.x()), formatReal(p.y()));
    }
    case ROI: {
        bool found = false;
        const QString text = formatRoi(qvariant_cast<RK_DETECTOR_ROI_DATA>(value), &found);
        if (found)
            return text;
        break;
    }
    case MAT: {
        const cv::Mat mat = qvariant_cast<cv::Mat>(value);
        return QStringLiteral("[%1*%2]").arg(mat.cols).arg(mat.rows);
    }
    default:
        break;
    }
    return value.toString();
}

namespace rk {

QString paramTypeName(int type)
{
    if (type < 0 || type >= kParamTypeCount)
        return QStringLiteral("UNKNOWN(%1)").arg(type);
    return QString::fromLatin1(paramTypeNames[type]);
}

void registerParamMetaTypes()
{
    qRegisterMetaType<RK_DETECTOR_ROI_DATA>("RK_DETECTOR_ROI_DATA");
    qRegisterMetaType<cv::Mat>("cv::Mat");
}

bool roiHoldsUnfitShape(const RK_DETECTOR_ROI_DATA& roi)
{
    for (const QList<RoiShape>& group : roi.groups)
        if (!group.isEmpty() && !rkroi::shapeFits(group.first().type, group.first().values))
            return true;
    return false;
}

QString paramEntryText(int type, const QVariant& value)
{
    if (type == ROI && roiHoldsUnfitShape(qvariant_cast<RK_DETECTOR_ROI_DATA>(value)))
        return QObject::tr("含无效形状");
    return formatParamValue(type, value);
}

} // namespace rk
