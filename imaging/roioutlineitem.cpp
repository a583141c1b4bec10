// SPDX-License-Identifier: Apache-2.0
#include "imaging/roioutlineitem.h"

#include <rkdesigner/rkroishape.h>

#include <QGraphicsScene>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace rk {
namespace {

constexpr double kOutlineWidth = 2; // screen pixels (cosmetic pen)
// Half the pen width plus antialiasing, in item units (image pixels).
constexpr double kMarginPixels = 2;

} // namespace

QPainterPath roiShapePath(const RoiShape& shape)
{
    QPainterPath path;
    const QList<float>& v = shape.values;
    if (!rkroi::shapeFits(shape.type, v))
        return path;
    const QPointF centre(v.value(0), v.value(1));
    switch (shape.type) {
    case RKALGO_SHAPE_RECT: {
        const QSizeF size(std::abs(v[2]), std::abs(v[3]));
        path.addRect(QRectF(centre - QPointF(size.width(), size.height()) / 2, size));
        break;
    }
    case RKALGO_SHAPE_CIRCLE:
        path.addEllipse(centre, std::abs(v[2]), std::abs(v[2]));
        break;
    case RKALGO_SHAPE_ELLIPSE:
        path.addEllipse(centre, std::abs(v[2]), std::abs(v[3]));
        break;
    case RKALGO_SHAPE_ROTATED_RECT: {
        QPainterPath box;
        box.addRect(QRectF(-std::abs(v[2]) / 2, -std::abs(v[3]) / 2, std::abs(v[2]), std::abs(v[3])));
        // Clockwise on screen: y points down, so a positive angle of QTransform turns clockwise.
        path = QTransform().translate(centre.x(), centre.y()).rotate(v[4]).map(box);
        break;
    }
    case RKALGO_SHAPE_RING:
        path.addEllipse(centre, v[3], v[3]);
        if (v[2] > 0)
            path.addEllipse(centre, v[2], v[2]);
        break;
    case RKALGO_SHAPE_POLYGON: {
        QPolygonF polygon;
        for (int i = 0; i + 1 < v.size(); i += 2)
            polygon << QPointF(v[i], v[i + 1]);
        path.addPolygon(polygon);
        path.closeSubpath();
        break;
    }
    default:
        break;
    }
    return path;
}

RoiOutlineItem::RoiOutlineItem(QGraphicsItem* parent) : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void RoiOutlineItem::setShapes(const QList<RoiShape>& shapes)
{
    prepareGeometryChange();
    path = QPainterPath();
    shown = 0;
    for (const RoiShape& shape : shapes) {
        const QPainterPath one = roiShapePath(shape);
        if (one.isEmpty())
            continue;
        path.addPath(one);
        ++shown;
    }
    // The pen is cosmetic: zoomed out, its width reaches past the bounding rect in item units,
    // so a change repaints the whole scene rather than leave traces of the old outline.
    if (scene())
        scene()->update();
    else
        update();
}

void RoiOutlineItem::setColour(const QColor& c)
{
    colour = c;
    update();
}

QRectF RoiOutlineItem::boundingRect() const
{
    return path.controlPointRect().adjusted(-kMarginPixels, -kMarginPixels, kMarginPixels, kMarginPixels);
}

void RoiOutlineItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    QPen pen(colour, kOutlineWidth);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->drawPath(path);
}

} // namespace rk
