// SPDX-License-Identifier: Apache-2.0
#include "roi/extraitems.h"

#include "roi/extrashapes.h"

#include <QPainter>
#include <QtMath>

#include <cmath>

namespace rk {

namespace {

// Distance of the rotation handle's centre above the top edge, in item units.
constexpr double kRotateHandleDistance = 20.0;
constexpr double kDegreesPerHalfTurn = 180.0;

// Turns a position counted from the image centre into pixels from the top-left corner: (-20, 10)
// in a 640 x 480 image gives (300, 250).
QPointF imageCentreOf(const QGraphicsItem* item, double halfWidth, double halfHeight)
{
    return item->pos() + QPointF(halfWidth, halfHeight);
}

} // namespace

// Angle in (-180, 180].
double normalisedAngle(double degrees)
{
    // fmod() keeps the sign and gives a value between -360 and 360, so one correction is enough:
    // 270 becomes -90, and -180 becomes 180.
    double a = std::fmod(degrees, 2 * kDegreesPerHalfTurn);
    if (a > kDegreesPerHalfTurn)
        a -= 2 * kDegreesPerHalfTurn;
    else if (a <= -kDegreesPerHalfTurn)
        a += 2 * kDegreesPerHalfTurn;
    return a;
}

// --- GraphicsRotatedRectItem ----------------------------------------------------------------

GraphicsRotatedRectItem::GraphicsRotatedRectItem(const QSizeF& size, QGraphicsItem* parent, const QPointF& centre)
    : GraphicsRectItem(QRect(), parent, centre)
{
    rectWidth = size.width();
    rectHeight = size.height();
    placeHandles();
}

QPointF GraphicsRotatedRectItem::handlePoint(int direction) const
{
    // A height of 100 puts the rotation handle at (0, -70), above the middle of the top edge.
    if (direction == kExtraHandle)
        return QPointF(0, -rectHeight / 2 - kRotateHandleDistance);
    return GraphicsRectItem::handlePoint(direction);
}

QCursor GraphicsRotatedRectItem::handleCursor(int direction) const
{
    return direction == kExtraHandle ? QCursor(Qt::PointingHandCursor) : GraphicsRectItem::handleCursor(direction);
}

// The rotation is worked out in scene coordinates, since the item's own axes turn with it.
void GraphicsRotatedRectItem::dragHandleTo(int direction, const QPointF& scenePoint)
{
    if (direction != kExtraHandle) {
        GraphicsRectItem::dragHandleTo(direction, scenePoint);
        return;
    }
    // The top edge's middle turns towards the point; y grows downward, so this is clockwise.
    const QPointF d = scenePoint - scenePos();
    // A point exactly on the centre has no direction, so the angle is kept.
    if (d.isNull())
        return;
    // A point straight above the centre gives 0 degrees, one to the right 90, one below 180 and
    // one to the left -90.
    setRotation(normalisedAngle(qRadiansToDegrees(std::atan2(d.x(), -d.y()))));
}

RoiShape GraphicsRotatedRectItem::toRoiShape(double imageHalfWidth, double imageHalfHeight,
                                             const QSize& imageSize) const
{
    return rotatedRectShape(imageCentreOf(this, imageHalfWidth, imageHalfHeight), QSizeF(rectWidth, rectHeight),
                            rotation(), imageSize);
}

// --- GraphicsRingItem -----------------------------------------------------------------------

GraphicsRingItem::GraphicsRingItem(const QSizeF& size, QGraphicsItem* parent, const QPointF& centre)
    : GraphicsEllipseItem(QRect(), parent, centre)
{
    rectWidth = size.width();
    rectHeight = size.height();
    placeHandles();
}

QPointF GraphicsRingItem::handlePoint(int direction) const
{
    if (direction == kExtraHandle) {
        // On the inner circle towards the upper right, away from every size handle.
        const double r = innerRadius() / std::sqrt(2.0);
        // Dividing by the root of two keeps the handle exactly on the circle: an inner radius of
        // 50 puts it at about (35.4, -35.4).
        return QPointF(r, -r);
    }
    return GraphicsEllipseItem::handlePoint(direction);
}

QCursor GraphicsRingItem::handleCursor(int direction) const
{
    return direction == kExtraHandle ? QCursor(Qt::SizeBDiagCursor) : GraphicsEllipseItem::handleCursor(direction);
}

void GraphicsRingItem::dragHandleTo(int direction, const QPointF& scenePoint)
{
    if (direction != kExtraHandle) {
        GraphicsEllipseItem::dragHandleTo(direction, scenePoint);
        return;
    }
    // In item coordinates the centre is the origin, so the distance to the pointer is the new
    // radius, whatever the direction of the drag.
    const QPointF p = mapFromScene(scenePoint);
    setInnerRadius(std::hypot(p.x(), p.y()));
}

// The radius is stored as a fraction of the outer one, so a ring that is resized later keeps its
// proportions.
void GraphicsRingItem::setInnerRadius(double radius)
{
    // The inner circle stays at least one pixel inside the outer one.
    const double outer = rectWidth / 2;
    // An outer radius of 50 allows at most 49/50 = 0.98, so a requested radius of 80 ends up as
    // 49. An outer radius of one pixel or less leaves no hole.
    const double largest = outer > 1 ? (outer - 1) / outer : 0;
    prepareGeometryChange();
    innerFraction = outer > 0 ? qBound(0.0, radius / outer, largest) : 0;
    placeHandles();
    update();
}

QVector<double> GraphicsRingItem::shapeValues() const { return {rectWidth, rectHeight, innerFraction}; }

void GraphicsRingItem::setShapeValues(const QVector<double>& values)
{
    // Expects the three values in the order shapeValues() gives them; a list of another length
    // changes nothing.
    if (values.size() != 3)
        return;
    // Set before the base call, so that whatever the base class does with the new size already
    // finds the new fraction.
    innerFraction = values[2];
    GraphicsEllipseItem::setShapeValues(values.mid(0, 2));
}

void GraphicsRingItem::setCentreAndSize(const QPointF& pos, const QSizeF& size)
{
    // A ring has one diameter, so the side that changed decides: at width 100, a request for 100 x
    // 60 gives 60 and one for 80 x 100 gives 80. If both changed, the width wins.
    const double diameter = size.width() == rectWidth ? size.height() : size.width();
    GraphicsEllipseItem::setCentreAndSize(pos, QSizeF(diameter, diameter));
}

RoiShape GraphicsRingItem::toRoiShape(double imageHalfWidth, double imageHalfHeight, const QSize& imageSize) const
{
    return ringShape(imageCentreOf(this, imageHalfWidth, imageHalfHeight), innerRadius(), rectWidth / 2, imageSize);
}

// --- GraphicsPolygonItem --------------------------------------------------------------------

QPolygonF centredPolygon(const QPolygonF& vertices, QPointF* centre)
{
    *centre = vertices.boundingRect().center();
    // The centre is that of the bounding box, not the centroid: (10,10), (30,10), (10,50) have the
    // centre (20,30) and become (-10,-20), (10,-20), (-10,20).
    return vertices.translated(-*centre);
}

GraphicsPolygonItem::GraphicsPolygonItem(const QPolygonF& localVertices, QGraphicsItem* parent, const QPointF& centre)
    : GraphicsItem(parent, centre), vertices(localVertices)
{
    setEditable(true);
    setAcceptHoverEvents(true);
}

QRectF GraphicsPolygonItem::boundingRect() const { return vertices.boundingRect(); }

// The closed outline also serves as the hit area, so a click inside the bounding box but outside
// the polygon misses. addPolygon() alone would leave out the edge from the last vertex to the
// first.
QPainterPath GraphicsPolygonItem::shape() const
{
    QPainterPath path;
    path.addPolygon(vertices);
    path.closeSubpath();
    return path;
}

void GraphicsPolygonItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    paintRoiArea(painter, shape(), locked);
}

// The handle number is the vertex index; any other number gives the origin.
QPointF GraphicsPolygonItem::handlePoint(int direction) const
{
    return direction >= 0 && direction < vertices.size() ? vertices[direction] : QPointF();
}

QCursor GraphicsPolygonItem::handleCursor(int direction) const
{
    return direction >= 0 && direction < vertices.size() ? QCursor(Qt::SizeAllCursor) : QCursor(Qt::ArrowCursor);
}

// Centres the new outline on the origin again and moves the item by the same amount, so the
// polygon stays put in the scene. If a drag stretches the local x range from -10..10 to -10..30,
// the vertices become -20..20 and the position grows by 10. This holds only while the item is
// neither rotated nor scaled.
void GraphicsPolygonItem::setVertices(const QPolygonF& local)
{
    const QPointF shift = local.boundingRect().center();
    prepareGeometryChange();
    vertices = local.translated(-shift);
    placeHandles();
    if (!shift.isNull())
        setPos(pos() + shift);
}

void GraphicsPolygonItem::dragHandleTo(int direction, const QPointF& scenePoint)
{
    if (direction < 0 || direction >= vertices.size())
        return;
    QPolygonF local = vertices;
    // Mapped with the current position, before setVertices() may move the item.
    local[direction] = mapFromScene(scenePoint);
    setVertices(local);
}

QVector<double> GraphicsPolygonItem::shapeValues() const
{
    QVector<double> out;
    for (const QPointF& p : vertices)
        out << p.x() << p.y();
    return out;
}

// Takes x and y in turn, as shapeValues() lists them, and ignores an odd count. Unlike
// setVertices(), it neither centres the outline nor moves the item.
void GraphicsPolygonItem::setShapeValues(const QVector<double>& values)
{
    if (values.size() % 2 != 0)
        return;
    QPolygonF local;
    for (int i = 0; i + 1 < values.size(); i += 2)
        local << QPointF(values[i], values[i + 1]);
    if (local.size() != vertices.size())
        sizeHandles.discard(); // one handle per vertex: made again for the new count
    prepareGeometryChange();
    vertices = local;
    placeHandles();
}

void GraphicsPolygonItem::setCentreAndSize(const QPointF& pos, const QSizeF& size)
{
    // Scaling works about the origin, which is the centre: a box 40 wide with a requested width of
    // 60 is stretched by 1.5.
    const QRectF b = vertices.boundingRect();
    // An axis without extent, or a size below a pixel, keeps its scale.
    const double sx = b.width() > 0 && size.width() >= 1 ? size.width() / b.width() : 1;
    const double sy = b.height() > 0 && size.height() >= 1 ? size.height() / b.height() : 1;
    setVertices(QTransform::fromScale(sx, sy).map(vertices));
    // Comes last, because setVertices() may have shifted the position.
    setPos(pos);
}

RoiShape GraphicsPolygonItem::toRoiShape(double imageHalfWidth, double imageHalfHeight, const QSize& imageSize) const
{
    QVector<QPointF> points;
    for (const QPointF& p : mapToScene(vertices))
        points << p + QPointF(imageHalfWidth, imageHalfHeight);
    return polygonShape(points, imageSize);
}

// --- creation -------------------------------------------------------------------------------

GraphicsItem* createRoiItem(RoiShapeType type, const QSizeF& size, const QPointF& centre)
{
    GraphicsItem* item = nullptr;
    switch (type) {
    case RoiShapeType::Rectangle:
        item = new GraphicsRectItem(QRect(QPoint(), size.toSize()), nullptr, centre);
        break;
    case RoiShapeType::Circle:
    case RoiShapeType::Ellipse:
        item = new GraphicsEllipseItem(QRect(QPoint(), size.toSize()), nullptr, centre);
        break;
    case RoiShapeType::RotatedRect:
        item = new GraphicsRotatedRectItem(size, nullptr, centre);
        break;
    case RoiShapeType::Ring:
        item = new GraphicsRingItem(size, nullptr, centre);
        break;
    case RoiShapeType::Polygon:
    case RoiShapeType::None:
        return nullptr;
    }
    item->shapeType = type;
    return item;
}

namespace {

// Absolute value of a size, truncated to whole pixels (loadable shapes keep it within int).
int wholeSize(double value) { return int(std::fabs(value)); }

} // namespace

GraphicsItem* createRoiItemFor(const RoiShape& shape, double halfWidth, double halfHeight, QPointF* centre)
{
    const QList<float>& v = shape.values;
    const RoiShapeType type = roiShapeTypeOf(shape.type);
    if (type != RoiShapeType::Polygon && type != RoiShapeType::None)
        *centre = QPointF(v[0] - halfWidth, v[1] - halfHeight);
    GraphicsItem* item = nullptr;
    switch (type) {
    case RoiShapeType::Rectangle:
        item = createRoiItem(type, QSize(wholeSize(v[2]), wholeSize(v[3])), *centre);
        break;
    case RoiShapeType::Circle:
        item = createRoiItem(type, QSize(wholeSize(2.0 * v[2]), wholeSize(2.0 * v[2])), *centre);
        break;
    case RoiShapeType::Ellipse:
        item = createRoiItem(type, QSize(wholeSize(2.0 * v[2]), wholeSize(2.0 * v[3])), *centre);
        break;
    case RoiShapeType::RotatedRect:
        item = createRoiItem(type, QSizeF(std::fabs(v[2]), std::fabs(v[3])), *centre);
        item->setRotation(v[4]);
        break;
    case RoiShapeType::Ring: {
        auto* ring = static_cast<GraphicsRingItem*>(createRoiItem(type, QSizeF(2.0 * v[3], 2.0 * v[3]), *centre));
        ring->innerFraction = double(v[2]) / double(v[3]);
        item = ring;
        break;
    }
    case RoiShapeType::Polygon: {
        QPolygonF points;
        for (const QPointF& p : polygonVertices(shape))
            points << p - QPointF(halfWidth, halfHeight);
        const QPolygonF local = centredPolygon(points, centre);
        item = new GraphicsPolygonItem(local, nullptr, *centre);
        item->shapeType = type;
        return item;
    }
    case RoiShapeType::None:
        return nullptr;
    }
    return item;
}

} // namespace rk
