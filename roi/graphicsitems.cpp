// SPDX-License-Identifier: Apache-2.0
#include "roi/graphicsitems.h"

#include "roi/roicolor.h"
#include "roi/toolscene.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPathStroker>

namespace {

// Translucency of the fill of a locked ROI.
constexpr int kLockedFillAlpha = 65;
constexpr double kOutlineWidth = 3.0;
constexpr double kRectMarkWidth = 3.0;
constexpr double kEllipseMarkWidth = 2.0;
// Centre mark: a circle of this radius and a cross of this half length about the origin.
constexpr double kMarkCircleRadius = 5.0;
constexpr double kMarkCrossHalf = 10.0;
// Qt strokes a zero-width pen as a cosmetic line; the hit shape uses this width instead.
constexpr double kMinStrokeWidth = 0.00000001;
constexpr int kHandleStateShown = SizeHandleRect::StateEditing;

QPen solidPen(const QColor& color, double width)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

void drawCentreMark(QPainter* painter)
{
    painter->drawEllipse(QRectF(-kMarkCircleRadius, -kMarkCircleRadius, 2 * kMarkCircleRadius, 2 * kMarkCircleRadius));
    painter->drawLine(QLineF(-kMarkCrossHalf, 0, kMarkCrossHalf, 0));
    painter->drawLine(QLineF(0, -kMarkCrossHalf, 0, kMarkCrossHalf));
}

} // namespace

// --- SizeHandleSet -------------------------------------------------------------------------

namespace rk {

std::size_t SizeHandleSet::size() const { return std::size_t(owner->handleCount()); }

const std::vector<SizeHandleRect*>& SizeHandleSet::all() const
{
    if (handles.empty()) {
        // A new handle starts hidden with state 0; it reports each later change itself.
        stateOf.fill(SizeHandleRect::StateHidden, owner->handleCount());
        visibleOf.fill(false, owner->handleCount());
        for (int direction = 0; direction < owner->handleCount(); ++direction) {
            handles.push_back(new SizeHandleRect(owner, direction, owner));
            handles.back()->round = owner->handleIsRound(direction);
        }
        owner->placeHandles();
    }
    return handles;
}

void SizeHandleSet::discard()
{
    for (SizeHandleRect* handle : handles)
        delete handle;
    handles.clear();
    stateOf.clear();
    visibleOf.clear();
}

void SizeHandleSet::noteState(int direction, int state)
{
    if (direction >= 0 && direction < stateOf.size())
        stateOf[direction] = state;
}

void SizeHandleSet::noteVisible(int direction, bool visible)
{
    if (direction >= 0 && direction < visibleOf.size())
        visibleOf[direction] = visible;
}

} // namespace rk

// --- GraphicsItem ---------------------------------------------------------------------------

GraphicsItem::GraphicsItem(QGraphicsItem* parent, const QPointF& centre) : QAbstractGraphicsShapeItem(parent)
{
    setPos(centre);
}

// The handles are child items and are deleted with this item by QGraphicsItem.
GraphicsItem::~GraphicsItem()
{
    if (toolScene)
        toolScene->roiLeft(this);
}

void GraphicsItem::dragHandleTo(int, const QPointF&) {}

QCursor GraphicsItem::handleCursor(int direction) const
{
    switch (HandleDirection(direction)) {
    case HandleDirection::LeftTop:
    case HandleDirection::RightBottom:
        return QCursor(Qt::SizeFDiagCursor);
    case HandleDirection::RightTop:
    case HandleDirection::LeftBottom:
        return QCursor(Qt::SizeBDiagCursor);
    case HandleDirection::Top:
    case HandleDirection::Bottom:
        return QCursor(Qt::SizeVerCursor);
    case HandleDirection::Right:
    case HandleDirection::Left:
        return QCursor(Qt::SizeHorCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

QRectF GraphicsItem::localRect() const { return QRectF(0, 0, 0, 0); }

QPointF GraphicsItem::handlePoint(int direction) const
{
    const QRectF b = boundingRect();
    const double x = b.x(), y = b.y(), w = b.width(), h = b.height();
    const QPointF points[rk::kHandleCount] = {{x, y},         {x + w / 2, y},     {x + w, y}, {x + w, y + h / 2},
                                              {x + w, y + h}, {x + w / 2, y + h}, {x, y + h}, {x, y + h / 2}};
    return direction >= 0 && direction < rk::kHandleCount ? points[direction] : QPointF();
}

QPointF GraphicsItem::handleCorner(int direction) const
{
    const QPointF half(rk::kHandleSize / 2, rk::kHandleSize / 2);
    return direction >= 0 && direction < handleCount() ? handlePoint(direction) - half : QPointF();
}

// Moves just the handles that exist, so a resize or a constructor creates none. The direction test
// skips handles left over from a larger handleCount().
void GraphicsItem::placeHandles()
{
    for (SizeHandleRect* handle : sizeHandles.existing())
        if (handle->direction >= 0 && handle->direction < handleCount())
            handle->setPos(handleCorner(handle->direction));
}

QSizeF GraphicsItem::extentSize() const
{
    const QRectF b = boundingRect();
    // A 100 x 40 shape turned by 90 degrees yields 40 x 100; the turned box's size counts, not
    // where it lies.
    return rotation() == 0 ? b.size() : QTransform().rotate(rotation()).mapRect(b).size();
}

void GraphicsItem::setCentreAndSize(const QPointF&, const QSizeF&) {}

RoiShape GraphicsItem::toRoiShape(double imageHalfWidth, double imageHalfHeight, const QSize& imageSize) const
{
    return rk::roiShapeFromRect(shapeType, mapRectToScene(boundingRect()), imageHalfWidth, imageHalfHeight, imageSize);
}

void GraphicsItem::setEditable(bool on)
{
    constexpr GraphicsItemFlags editing = ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges;
    setFlags(on ? flags() | editing : flags() & ~editing); // one change instead of three
}

void GraphicsItem::setHandleState(int state)
{
    // Handles not created yet are hidden with state 0 already.
    if (state == SizeHandleRect::StateHidden && !sizeHandles.created())
        return;
    for (SizeHandleRect* handle : sizeHandles)
        handle->setState(state);
}

HandleDirection GraphicsItem::handleAt(const QPointF& scenePoint) const
{
    // Handles are untransformed children, so their squares are found in item coordinates.
    const QPointF p = mapFromScene(scenePoint);
    const QRectF square(0, 0, rk::kHandleSize, rk::kHandleSize);
    for (int direction = 0; direction < handleCount(); ++direction)
        if (square.contains(p - handleCorner(direction)))
            return HandleDirection(direction);
    return HandleDirection::NoHandle;
}

QVector<double> GraphicsItem::shapeValues() const { return {}; }

void GraphicsItem::setShapeValues(const QVector<double>&) {}

void GraphicsItem::contextMenuEvent(QGraphicsSceneContextMenuEvent*)
{
    // Kept on purpose: the scene's menu handles ROIs, and the item accepts the event without
    // offering anything of its own.
}

QVariant GraphicsItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemSelectedHasChanged) {
        setHandleState(value.toBool() ? kHandleStateShown : SizeHandleRect::StateHidden);
    } else if (change == ItemSceneChange) {
        if (toolScene) // still the old scene here
            toolScene->roiLeft(this);
        toolScene = nullptr;
    } else if (change == ItemSceneHasChanged) {
        toolScene = dynamic_cast<rk::ToolScene*>(scene()); // already the new scene here
        if (toolScene)
            toolScene->roiEntered(this);
    } else if (change == ItemZValueHasChanged) {
        if (toolScene)
            toolScene->roiStackingChanged();
    } else if (change == ItemParentHasChanged) {
        if (toolScene)
            toolScene->roiRestacked();
    } else if (change == ItemPositionChange && scene()) {
        // A ROI scene answers from the rectangle it was given (none, or while it puts recorded
        // positions back: nothing to keep the ROI in); asking an unset scene rectangle would walk
        // every item on each move.
        if (toolScene && (!toolScene->hasSceneBounds() || toolScene->placesExactly()))
            return QAbstractGraphicsShapeItem::itemChange(change, value);
        const QRectF bounds = toolScene ? toolScene->bounds() : scene()->sceneRect();
        const QPointF proposed = value.toPointF();
        const QPointF clamped = rk::clampCentreToScene(proposed, bounds, extentSize());
        if (clamped != proposed)
            return clamped;
    }
    return QAbstractGraphicsShapeItem::itemChange(change, value);
}

// --- GraphicsRectItem -----------------------------------------------------------------------

GraphicsRectItem::GraphicsRectItem(const QRect& rect, QGraphicsItem* parent, const QPointF& centre)
    : GraphicsItem(parent, centre), rectWidth(rect.width()), rectHeight(rect.height())
{
    // The eight handles come into being when first shown or looked at (SizeHandleSet).
    placeHandles();
    setEditable(true);
    setAcceptHoverEvents(true);
}

QRectF GraphicsRectItem::localRect() const { return QRectF(-rectWidth / 2, -rectHeight / 2, rectWidth, rectHeight); }

QVector<double> GraphicsRectItem::shapeValues() const { return {rectWidth, rectHeight}; }

void GraphicsRectItem::setShapeValues(const QVector<double>& values)
{
    if (values.size() != 2)
        return;
    // Has to come before the size changes: boundingRect() is computed from these fields, and the
    // scene needs the old area to update its index and repaint.
    prepareGeometryChange();
    rectWidth = values[0];
    rectHeight = values[1];
    placeHandles();
}

QRectF GraphicsRectItem::boundingRect() const { return localRect(); }

QPainterPath GraphicsRectItem::areaPath() const
{
    QPainterPath path;
    // With the odd-even rule a point inside both outlines counts as outside, which cuts the hole.
    // A fraction of 0.5 on a width of 100 gives a hole of radius 25.
    path.setFillRule(Qt::OddEvenFill);
    if (isEllipse())
        path.addEllipse(boundingRect());
    else
        path.addRect(boundingRect());
    if (holeFraction() > 0) {
        const double r = holeFraction() * rectWidth / 2;
        path.addEllipse(QPointF(0, 0), r, r);
    }
    return path;
}

QPainterPath GraphicsRectItem::shape() const
{
    QPainterPath path = areaPath();
    const QPen p = pen();
    if (path == QPainterPath() || p == QPen(Qt::NoPen))
        return path;
    // The stroke widens the hit area by half the pen's width beyond the fill. The item's own pen()
    // counts here, not the pens paintShape() sets.
    QPainterPathStroker stroker;
    stroker.setCapStyle(p.capStyle());
    stroker.setWidth(p.widthF() <= 0.0 ? kMinStrokeWidth : p.widthF());
    stroker.setJoinStyle(p.joinStyle());
    stroker.setMiterLimit(p.miterLimit());
    return stroker.createStroke(path) + path;
}

void GraphicsRectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // The outline's pen reaches half its width beyond the rectangle; the mark stays inside it
    // or within its own half length of the centre.
    const double reach = kOutlineWidth / 2;
    const QRectF r = localRect();
    // On a 10 x 8 rectangle the cross outgrows the outline: the rectangle plus reach is 13 x 11,
    // the mark needs 23 x 23, and the union covers both.
    const QRectF area = r.adjusted(-reach, -reach, reach, reach)
                            .united(QRectF(-kMarkCrossHalf - reach, -kMarkCrossHalf - reach,
                                           2 * (kMarkCrossHalf + reach), 2 * (kMarkCrossHalf + reach)));
    // These values tell the cache one picture from another, so a new property that alters what
    // paintShape() draws belongs in this list too.
    QVector<double> look{double(roiColor), locked ? 1.0 : 0.0, isEllipse() ? 1.0 : 0.0, rectWidth, rectHeight};
    if (holeFraction() > 0)
        look << holeFraction();
    paintCache.draw(painter, area, look, [this](QPainter* p) { paintShape(p); });
}

void GraphicsRectItem::paintShape(QPainter* painter) const
{
    const QColor c = rk::roiDrawColor();
    const QRectF r = localRect();
    const double hole = holeFraction() * rectWidth / 2;
    const auto outline = [&] {
        // With a hole both circles are stroked at once, so that a set brush fills only the ring.
        if (hole > 0)
            painter->drawPath(areaPath());
        else if (isEllipse())
            painter->drawEllipse(r);
        else
            painter->drawRects(&r, 1);
    };
    const double markWidth = isEllipse() ? kEllipseMarkWidth : kRectMarkWidth;

    if (locked) {
        QColor fill = c;
        fill.setAlpha(kLockedFillAlpha);
        painter->setBrush(QBrush(fill, Qt::SolidPattern));
        painter->setPen(solidPen(fill, 1));
        painter->drawPath(areaPath());
        painter->setPen(solidPen(c, kOutlineWidth));
        outline();
        painter->setPen(solidPen(contrastColor(), markWidth));
    } else {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(solidPen(c, kOutlineWidth));
        outline();
        painter->setPen(solidPen(c, markWidth));
    }
    drawCentreMark(painter);
}

void GraphicsRectItem::dragHandleTo(int direction, const QPointF& scenePoint)
{
    const QSizeF size = rk::resizedFromHandle(boundingRect().size(), direction, mapFromScene(scenePoint), shapeType);
    prepareGeometryChange();
    rectWidth = size.width();
    rectHeight = size.height();
    placeHandles();
}

void GraphicsRectItem::setRectAt(const QPointF& pos, const QRectF& rect)
{
    prepareGeometryChange();
    rectWidth = rect.width();
    rectHeight = rect.height();
    placeHandles();
    // Comes last because setPos() leads to itemChange(), whose clamping reads extentSize() and so
    // needs the new size.
    setPos(pos);
}

void GraphicsRectItem::setCentreAndSize(const QPointF& pos, const QSizeF& size)
{
    setRectAt(pos, QRectF(QPointF(0, 0), size));
}

// --- GraphicsEllipseItem --------------------------------------------------------------------

GraphicsEllipseItem::GraphicsEllipseItem(const QRect& rect, QGraphicsItem* parent, const QPointF& centre)
    : GraphicsRectItem(rect, parent, centre)
{
}

namespace rk {

void paintRoiArea(QPainter* painter, const QPainterPath& area, bool locked)
{
    const QColor c = roiDrawColor();
    if (locked) {
        QColor fill = c;
        fill.setAlpha(kLockedFillAlpha);
        painter->setBrush(QBrush(fill, Qt::SolidPattern));
        painter->setPen(solidPen(fill, 1));
        painter->drawPath(area);
    }
    // The fill is already laid when locked; clearing the brush keeps the outline from laying it a
    // second time, which would make it denser.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(solidPen(c, kOutlineWidth));
    painter->drawPath(area);
    painter->setPen(solidPen(locked ? contrastColor() : c, kRectMarkWidth));
    drawCentreMark(painter);
}

// --- lookup ---------------------------------------------------------------------------------

GraphicsItem* singleSelectedRoi(const QGraphicsScene* scene)
{
    if (!scene)
        return nullptr;
    const QList<QGraphicsItem*> selected = scene->selectedItems();
    // The cast compares type() with GraphicsItem::Type, so a single selected item of another kind
    // gives null, as does a selection of none or several.
    return selected.size() == 1 ? qgraphicsitem_cast<GraphicsItem*>(selected.first()) : nullptr;
}

} // namespace rk
