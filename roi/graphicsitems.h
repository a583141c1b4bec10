// SPDX-License-Identifier: Apache-2.0
// The ROI shape items: a common base with eight resize handles, rectangles, and ellipses
// (circles are ellipses kept square). Every item is centred on its own origin, so pos() is the
// ROI's centre in scene coordinates.
#ifndef ROI_GRAPHICSITEMS_H
#define ROI_GRAPHICSITEMS_H

#include "roi/roigeometry.h"
#include "roi/roipaintcache.h"
#include "roi/sizehandlerect.h"

#include <QAbstractGraphicsShapeItem>
#include <QCursor>
#include <QVector>

#include <cstdint>
#include <vector>

class GraphicsItem;
namespace rk {
class ToolScene;
} // namespace rk

namespace rk {

// The handles of a ROI item, in direction order: the eight size handles, then those a shape adds
// (GraphicsItem::handleCount). They are created the first time they are shown or looked at, so
// that a scene of many ROIs does not carry eight hidden items per ROI; until then every handle is
// hidden with state 0, which is what a new handle is.
class SizeHandleSet {
public:
    explicit SizeHandleSet(GraphicsItem* item) : owner(item) {}

    std::size_t size() const;
    // The handle of a direction (0 to 7); creates the handles if they do not exist yet.
    SizeHandleRect* operator[](std::size_t direction) const { return all()[direction]; }
    std::vector<SizeHandleRect*>::const_iterator begin() const { return all().begin(); }
    std::vector<SizeHandleRect*>::const_iterator end() const { return all().end(); }
    bool created() const { return !handles.empty(); }
    // The handles that exist: all of them or none.
    const std::vector<SizeHandleRect*>& existing() const { return handles; }
    // Deletes the handles, to be created again for a new handle count; they come back hidden.
    void discard();

    // The state and the visibility of each created handle in direction order (empty while none
    // is created), kept up to date by the handles themselves, so that a snapshot of many ROIs
    // need not visit every handle.
    const QVector<int>& states() const { return stateOf; }
    const QVector<bool>& visibility() const { return visibleOf; }
    // Called by the handle of a direction when its state or its visibility has changed.
    void noteState(int direction, int state);
    void noteVisible(int direction, bool visible);

private:
    const std::vector<SizeHandleRect*>& all() const;

    GraphicsItem* owner;
    mutable std::vector<SizeHandleRect*> handles;
    mutable QVector<int> stateOf;
    mutable QVector<bool> visibleOf;
};

} // namespace rk

// Base of all ROI items. All of them, rectangles and ellipses alike, report Type, which is how the
// scene, the tools and the dialog recognise a ROI (qgraphicsitem_cast<GraphicsItem*>); tell the
// shapes apart by shapeType.
class GraphicsItem : public QAbstractGraphicsShapeItem {
public:
    enum { Type = UserType + 1 };

    // The item starts at centre, placed before any flag asks for change notifications.
    explicit GraphicsItem(QGraphicsItem* parent = nullptr, const QPointF& centre = QPointF());
    ~GraphicsItem() override;

    QRectF boundingRect() const override = 0;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override = 0;
    int type() const override { return Type; }

    // Resizes the shape by moving the handle `direction` to a scene point; the base does nothing.
    virtual void dragHandleTo(int direction, const QPointF& scenePoint);
    virtual QCursor handleCursor(int direction) const;
    // The shape's rectangle in item coordinates; empty in the base.
    virtual QRectF localRect() const;
    // Centres each handle's square on its point of the bounding rectangle.
    virtual void placeHandles();

    // Movable, selectable and sending geometry changes, all on or all off.
    void setEditable(bool on);
    void setHandleState(int state);
    // Direction of the first handle whose square holds the scene point (visible or not), or NoHandle.
    HandleDirection handleAt(const QPointF& scenePoint) const;
    // Top-left corner, in item coordinates, of the square of the handle of a direction.
    QPointF handleCorner(int direction) const;
    // Number of handles: the eight size handles unless a shape has others.
    virtual int handleCount() const { return rk::kHandleCount; }
    // Centre of a handle's square in item coordinates: the eight points of the bounding rectangle.
    virtual QPointF handlePoint(int direction) const;
    // Whether a handle is drawn as a dot rather than a square.
    virtual bool handleIsRound(int) const { return false; }
    // Size of the shape's extent on the scene (its bounding rectangle turned by the rotation).
    QSizeF extentSize() const;
    // Gives the shape a centre (scene coordinates) and a size, as the coordinate fields do; the
    // base does nothing.
    virtual void setCentreAndSize(const QPointF& pos, const QSizeF& size);
    // The RoiShape that stores the item, given the scene position of image pixel (0, 0) negated
    // (the image's half sizes) and the image size (empty: no image to keep it in).
    virtual RoiShape toRoiShape(double imageHalfWidth, double imageHalfHeight, const QSize& imageSize) const;

    // The values that describe the shape apart from its position (a rectangle's width and
    // height), in an order each shape class defines; restoring them restores the outline.
    virtual QVector<double> shapeValues() const;
    virtual void setShapeValues(const QVector<double>& values);

    rk::SizeHandleSet sizeHandles{this};
    bool locked = false;
    bool bound = false;
    // Creators always set it; None until then.
    rk::RoiShapeType shapeType = rk::RoiShapeType::None;

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    friend class rk::ToolScene;
    // The scene when it is a ROI scene (kept from the last scene change), else null.
    rk::ToolScene* toolScene = nullptr;
    // When the ROI entered that scene, as a count the scene keeps: its place among ROIs of equal
    // z value, since QGraphicsScene puts an item that enters above those already there.
    std::uint64_t entryOrder = 0;
};

class GraphicsRectItem : public GraphicsItem {
public:
    // Takes the size of rect (its position is ignored) and creates the eight handles; the item
    // starts at centre.
    explicit GraphicsRectItem(const QRect& rect, QGraphicsItem* parent = nullptr, const QPointF& centre = QPointF());

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void dragHandleTo(int direction, const QPointF& scenePoint) override;
    QRectF localRect() const override;
    // Width and height.
    QVector<double> shapeValues() const override;
    void setShapeValues(const QVector<double>& values) override;

    // Gives the shape rect's size and moves its centre to pos.
    void setRectAt(const QPointF& pos, const QRectF& rect);
    void setCentreAndSize(const QPointF& pos, const QSizeF& size) override;

    double rectWidth;
    double rectHeight;

protected:
    virtual bool isEllipse() const { return false; }
    // Radius of a hole cut out of the ellipse, as a fraction of its half width; 0 for none.
    virtual double holeFraction() const { return 0; }
    // The filled outline: rectangle or ellipse, less the hole.
    QPainterPath areaPath() const;

private:
    void paintShape(QPainter* painter) const;

    rk::RoiPaintCache paintCache;
};

class GraphicsEllipseItem : public GraphicsRectItem {
public:
    explicit GraphicsEllipseItem(const QRect& rect, QGraphicsItem* parent = nullptr, const QPointF& centre = QPointF());

protected:
    bool isEllipse() const override { return true; }
};

namespace rk {

// Paints a ROI of any outline as the rectangle is painted: the outline in the ROI colour, filled
// translucently and with a contrasting centre mark when locked.
void paintRoiArea(QPainter* painter, const QPainterPath& area, bool locked);

// The single selected item of a scene when it is a ROI item, else null.
GraphicsItem* singleSelectedRoi(const QGraphicsScene* scene);

} // namespace rk

#endif // ROI_GRAPHICSITEMS_H
