// SPDX-License-Identifier: Apache-2.0
#include "roi/extrashapes.h"

#include "roi/roishapes.h"

#include <QPolygonF>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace rk {

namespace {

constexpr int kWidthIndex = 2;
constexpr int kHeightIndex = 3;
constexpr int kInnerIndex = 2;
constexpr int kOuterIndex = 3;

QPointF clampedInto(const QPointF& p, const QSize& image)
{
    return QPointF(qBound(0.0, p.x(), double(image.width())), qBound(0.0, p.y(), double(image.height())));
}

bool hasImage(const QSize& image) { return image.width() > 0 && image.height() > 0; }

} // namespace

bool extraShapeFits(const RoiShape& shape)
{
    return isExtraShape(roiShapeTypeOf(shape.type)) && rkroi::shapeFits(shape.type, shape.values);
}

QVector<QPointF> polygonVertices(const RoiShape& shape)
{
    QVector<QPointF> out;
    for (int i = 0; i + 1 < shape.values.size(); i += 2)
        out << QPointF(shape.values[i], shape.values[i + 1]);
    return out;
}

double extraShapeArea(const RoiShape& shape)
{
    if (!extraShapeFits(shape))
        return 0;
    const QList<float>& v = shape.values;
    switch (roiShapeTypeOf(shape.type)) {
    case RoiShapeType::RotatedRect:
        return std::fabs(double(v[kWidthIndex]) * double(v[kHeightIndex]));
    case RoiShapeType::Ring: {
        const double inner = v[kInnerIndex], outer = v[kOuterIndex];
        return M_PI * (outer * outer - inner * inner);
    }
    case RoiShapeType::Polygon: {
        // Shoelace formula over the closed outline.
        const QVector<QPointF> p = polygonVertices(shape);
        double twice = 0;
        // The modulo joins the last vertex to the first. For (0,0), (4,0), (0,3) the terms are 0,
        // 12 and 0, giving area 6; in the opposite order the sum is -12, hence fabs.
        for (int i = 0; i < p.size(); ++i) {
            const QPointF& a = p[i];
            const QPointF& b = p[(i + 1) % p.size()];
            twice += a.x() * b.y() - b.x() * a.y();
        }
        return std::fabs(twice) / 2;
    }
    default:
        return 0;
    }
}

RoiShape rotatedRectShape(const QPointF& centre, const QSizeF& size, double angle, const QSize& image)
{
    QPointF c = centre;
    double w = size.width(), h = size.height();
    if (hasImage(image)) {
        c = clampedInto(c, image);
        const double rad = qDegreesToRadians(angle);
        // Half the sides of the turned rectangle's bounding box. At 90 degrees a 100 x 40
        // rectangle has halves 20 and 50; centred at (60, 30) in a 200 x 100 image it has room 60
        // and 30, so the factor is 30 / 50 = 0.6 and 60 x 24 is stored.
        const double halfX = (std::fabs(w * std::cos(rad)) + std::fabs(h * std::sin(rad))) / 2;
        const double halfY = (std::fabs(w * std::sin(rad)) + std::fabs(h * std::cos(rad))) / 2;
        const double roomX = std::min(c.x(), image.width() - c.x());
        const double roomY = std::min(c.y(), image.height() - c.y());
        double factor = 1;
        // Clamping c first keeps the room at 0 or more, so a division happens only with a positive
        // half extent.
        if (halfX > roomX)
            factor = std::min(factor, roomX / halfX);
        if (halfY > roomY)
            factor = std::min(factor, roomY / halfY);
        w *= factor;
        h *= factor;
    }
    RoiShape shape;
    shape.type = int(RoiShapeCode::RotatedRect);
    shape.values = {float(c.x()), float(c.y()), float(w), float(h), float(angle)};
    return shape;
}

RoiShape ringShape(const QPointF& centre, double inner, double outer, const QSize& image)
{
    if (hasImage(image)) {
        const double room = std::min({centre.x(), image.width() - centre.x(), centre.y(), image.height() - centre.y()});
        if (outer > room)
            outer = std::max(0.0, room);
        // Compared after the outer radius has shrunk: inner 30 and outer 50 with room 20 become
        // outer 20 and inner 10.
        if (inner >= outer)
            inner = outer / 2;
    }
    RoiShape shape;
    shape.type = int(RoiShapeCode::Ring);
    shape.values = {float(centre.x()), float(centre.y()), float(inner), float(outer)};
    return shape;
}

RoiShape polygonShape(const QVector<QPointF>& vertices, const QSize& image)
{
    RoiShape shape;
    shape.type = int(RoiShapeCode::Polygon);
    for (const QPointF& vertex : vertices) {
        const QPointF p = hasImage(image) ? clampedInto(vertex, image) : vertex;
        shape.values << float(p.x()) << float(p.y());
    }
    return shape;
}

} // namespace rk
