// SPDX-License-Identifier: Apache-2.0
// The ROI items of the shapes offered on request: a rectangle turned about its centre, a ring
// (a circle with a hole), and a polygon. Each is centred on its own origin like the others, so
// pos() is the ROI's centre (a polygon's: the centre of its bounding box).
#ifndef ROI_EXTRAITEMS_H
#define ROI_EXTRAITEMS_H

#include "roi/graphicsitems.h"

#include <QPolygonF>

namespace rk {

// Index of the handle that a rotated rectangle turns with and a ring's inner radius is set by.
constexpr int kExtraHandle = kHandleCount;

// The same turn as an angle in (-180, 180] degrees: the one form a rotated rectangle's angle takes,
// whether it was set with the handle or typed.
double normalisedAngle(double degrees);

// A rectangle turned by the item's rotation (degrees, clockwise on screen). Its size handles work
// along its own axes; a round handle outside the middle of the top edge turns it.
class GraphicsRotatedRectItem : public GraphicsRectItem {
public:
    explicit GraphicsRotatedRectItem(const QSizeF& size, QGraphicsItem* parent = nullptr,
                                     const QPointF& centre = QPointF());

    int handleCount() const override { return kHandleCount + 1; }
    QPointF handlePoint(int direction) const override;
    bool handleIsRound(int direction) const override { return direction == kExtraHandle; }
    QCursor handleCursor(int direction) const override;
    void dragHandleTo(int direction, const QPointF& scenePoint) override;
    RoiShape toRoiShape(double imageHalfWidth, double imageHalfHeight, const QSize& imageSize) const override;
};

// A ring: the outer circle is sized like a circle, the inner radius is a fraction of the outer
// one, set through a handle on the inner circle; the area between the circles is the ROI.
class GraphicsRingItem : public GraphicsEllipseItem {
public:
    explicit GraphicsRingItem(const QSizeF& size, QGraphicsItem* parent = nullptr, const QPointF& centre = QPointF());

    int handleCount() const override { return kHandleCount + 1; }
    QPointF handlePoint(int direction) const override;
    QCursor handleCursor(int direction) const override;
    void dragHandleTo(int direction, const QPointF& scenePoint) override;
    // Width, height and the inner fraction.
    QVector<double> shapeValues() const override;
    void setShapeValues(const QVector<double>& values) override;
    // The size is the outer diameter: the width, or the height when only that was changed.
    void setCentreAndSize(const QPointF& pos, const QSizeF& size) override;
    RoiShape toRoiShape(double imageHalfWidth, double imageHalfHeight, const QSize& imageSize) const override;

    double innerRadius() const { return innerFraction * rectWidth / 2; }
    void setInnerRadius(double radius);

    // Inner radius over outer radius; a drawn ring starts at half.
    double innerFraction = 0.5;

protected:
    double holeFraction() const override { return innerFraction; }
};

// A closed polygon; every vertex has a handle, and there are no size handles.
class GraphicsPolygonItem : public GraphicsItem {
public:
    // Vertices in item coordinates (see centredPolygon).
    explicit GraphicsPolygonItem(const QPolygonF& localVertices, QGraphicsItem* parent = nullptr,
                                 const QPointF& centre = QPointF());

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    QRectF localRect() const override { return boundingRect(); }
    int handleCount() const override { return vertices.size(); }
    QPointF handlePoint(int direction) const override;
    QCursor handleCursor(int direction) const override;
    // Moves one vertex to the scene point; the item is centred on the new bounding box again.
    void dragHandleTo(int direction, const QPointF& scenePoint) override;
    // The vertices in item coordinates, x and y in turn.
    QVector<double> shapeValues() const override;
    void setShapeValues(const QVector<double>& values) override;
    // Scales the vertices about the centre to the size of their bounding box.
    void setCentreAndSize(const QPointF& pos, const QSizeF& size) override;
    RoiShape toRoiShape(double imageHalfWidth, double imageHalfHeight, const QSize& imageSize) const override;

    // Vertices in item coordinates, their bounding box centred on the origin.
    QPolygonF vertices;

private:
    void setVertices(const QPolygonF& local);
};

// Vertices moved so that their bounding box is centred on the origin; centre gets the box's
// centre, where the item goes.
QPolygonF centredPolygon(const QPolygonF& vertices, QPointF* centre);

// A new ROI item of a shape type and size (a rectangle item for rectangles, an ellipse item for
// circles and ellipses, a rotated rectangle, a ring) at centre, with its shapeType set; null for
// None and for polygons, which are made from their vertices.
GraphicsItem* createRoiItem(RoiShapeType type, const QSizeF& size, const QPointF& centre = QPointF());

// The item of a loadable shape, placed at the scene position it belongs at (also given in centre)
// on an image whose pixel (0, 0) is at the scene point -(halfWidth, halfHeight); null for a shape
// that cannot be an item.
GraphicsItem* createRoiItemFor(const RoiShape& shape, double halfWidth, double halfHeight, QPointF* centre);

} // namespace rk

#endif // ROI_EXTRAITEMS_H
