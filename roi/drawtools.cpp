// SPDX-License-Identifier: Apache-2.0
#include "roi/drawtools.h"

#include "roi/extraitems.h"
#include "roi/extrashapes.h"
#include "roi/graphicsitems.h"
#include "roi/radialmath.h"
#include "roi/roicolor.h"

#include <QGraphicsPathItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPen>

namespace {

constexpr double kOutlineWidth = 3.0;
constexpr double kNewItemZ = 1.0;
constexpr double kPreviewWidth = 1.0;
// Dynamic property that marks the view whose cursor the tools set.
constexpr const char* kDrawingViewProperty = "rkDrawingView";

// Whether an item pointer still names an item of the scene (compared by address only).
bool inScene(QGraphicsScene* scene, const QGraphicsItem* item)
{
    return item && scene->items().contains(const_cast<QGraphicsItem*>(item));
}

// Where the mouse event puts lastPoint: its scene position, or that position moved onto the
// radial line (and written back into the event) in radial mode.
void trackLastPoint(QGraphicsSceneMouseEvent* event, ToolScene* scene)
{
    DrawToolState& s = DrawTool::shared();
    if (!scene->radialMode) {
        s.lastPoint = event->scenePos();
        return;
    }
    s.lastPoint = radialConstrain(scene->radialAnchor, scene->radialOrigin, event->scenePos(), scene->sceneRect());
    event->setPos(s.lastPoint);
}

// The program's tools, registered in this order at start-up.
SelectTool theSelectTool;
RectTool theRectangleTool(DrawKind::Rectangle);
RectTool theCircleTool(DrawKind::Circle);
RectTool theEllipseTool(DrawKind::Ellipse);
RectTool theRotatedRectTool(DrawKind::RotatedRect);
RectTool theRingTool(DrawKind::Ring);
PolygonTool thePolygonTool;

} // namespace

void DrawToolState::reset()
{
    currentDrawKind = DrawKind::Select;
    editMode = EditMode::None;
    activeHandle = NoHandle;
    pressPoint = QPointF();
    lastPoint = QPointF();
}

// --- DrawTool -------------------------------------------------------------------------------

DrawTool::DrawTool(DrawKind kind_) : kind(kind_) { shared().tools.append(this); }

DrawToolState& DrawTool::shared()
{
    static DrawToolState state;
    return state;
}

void DrawTool::onPress(QGraphicsSceneMouseEvent* event, ToolScene*)
{
    if (event)
        shared().pressPoint = event->scenePos();
}

void DrawTool::onMove(QGraphicsSceneMouseEvent* event, ToolScene* scene)
{
    if (!event || !scene)
        return;
    trackLastPoint(event, scene);
}

void DrawTool::onRelease(QGraphicsSceneMouseEvent* event, ToolScene* scene)
{
    if (!event || !scene)
        return;
    if (samePoint(event->scenePos(), shared().pressPoint))
        shared().currentDrawKind = DrawKind::Select;
    setViewCursor(scene, QCursor(Qt::ArrowCursor));
    trackLastPoint(event, scene);
}

DrawTool* toolFor(DrawKind kind)
{
    for (DrawTool* tool : DrawTool::shared().tools)
        if (tool->kind == kind)
            return tool;
    return nullptr;
}

void markDrawingView(QGraphicsView* view)
{
    if (view)
        view->setProperty(kDrawingViewProperty, true);
}

bool isDrawingView(const QGraphicsView* view) { return view && view->property(kDrawingViewProperty).toBool(); }

void setViewCursor(QGraphicsScene* scene, const QCursor& cursor)
{
    if (!scene)
        return;
    for (QGraphicsView* view : scene->views())
        if (isDrawingView(view))
            view->viewport()->setCursor(cursor);
}

// --- SelectTool -----------------------------------------------------------------------------

SelectTool::SelectTool() : DrawTool(DrawKind::Select) {}

void SelectTool::removeOutline(ToolScene* scene)
{
    // The outline may already be gone with a cleared scene; only a live one is deleted.
    if (outlineItem && inScene(scene, outlineItem)) {
        scene->removeItem(outlineItem);
        delete outlineItem;
    }
    outlineItem = nullptr;
}

void SelectTool::onPress(QGraphicsSceneMouseEvent* event, ToolScene* scene)
{
    if (!event || !scene)
        return;
    DrawToolState& s = shared();
    // Over a handle the press is kept from Qt so that the item does not start to move.
    if (!overHandle)
        scene->passToDefault(event);
    s.editMode = EditMode::None;

    GraphicsItem* item = singleSelectedRoi(scene);
    if (item) {
        s.activeHandle = item->handleAt(event->scenePos());
        s.editMode = s.activeHandle != NoHandle ? EditMode::Resize : EditMode::Move;
        // Only the sliding ROI follows the line; a fixed (locked) ROI never moves.
        if (scene->radialMode && !item->locked)
            item->setPos(s.lastPoint);
    }
    if (s.editMode == EditMode::None) {
        s.editMode = EditMode::RubberBand;
        if (!scene->views().isEmpty())
            scene->views().first()->setDragMode(QGraphicsView::RubberBandDrag);
    }
    if (s.editMode == EditMode::Move && item) {
        removeOutline(scene);
        outlineItem = new QGraphicsPathItem(item->shape());
        outlineItem->setPen(QPen(QBrush(contrastColor()), kOutlineWidth, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
        outlineItem->setPos(item->pos());
        outlineItem->setTransformOriginPoint(item->transformOriginPoint());
        outlineItem->setTransform(item->transform());
        outlineItem->setRotation(item->rotation());
        scene->addItem(outlineItem);
    }
    DrawTool::onPress(event, scene);
}

void SelectTool::onMove(QGraphicsSceneMouseEvent* event, ToolScene* scene)
{
    if (!event || !scene)
        return;
    DrawToolState& s = shared();
    if (GraphicsItem* item = singleSelectedRoi(scene)) {
        if (s.activeHandle == NoHandle && s.editMode == EditMode::None) {
            // Hovering with no button pressed: show which handle a press would take.
            const HandleDirection h = item->handleAt(event->scenePos());
            overHandle = h != NoHandle;
            setViewCursor(scene, overHandle ? item->handleCursor(h) : QCursor(Qt::ArrowCursor));
        } else if (s.editMode == EditMode::Resize) {
            item->dragHandleTo(s.activeHandle, s.lastPoint);
        }
        if (scene->radialMode && !item->locked) {
            s.lastPoint =
                radialConstrain(scene->radialAnchor, scene->radialOrigin, event->scenePos(), scene->sceneRect());
            item->setPos(s.lastPoint);
        }
        if (s.editMode == EditMode::Move && outlineItem)
            outlineItem->setPos(item->pos());
    }
    if (s.editMode != EditMode::Resize && !scene->selectedItems().isEmpty())
        scene->passToDefault(event);
    DrawTool::onMove(event, scene);
}

void SelectTool::onRelease(QGraphicsSceneMouseEvent* event, ToolScene* scene)
{
    if (!event || !scene)
        return;
    DrawToolState& s = shared();
    GraphicsItem* item = singleSelectedRoi(scene);
    if (item && !item->locked && s.editMode == EditMode::Move && scene->radialMode)
        item->setPos(s.lastPoint);
    if (s.editMode == EditMode::RubberBand && !scene->views().isEmpty())
        scene->views().first()->setDragMode(QGraphicsView::NoDrag);
    removeOutline(scene);
    s.editMode = EditMode::None;
    s.activeHandle = NoHandle;
    overHandle = false;
    scene->passToDefault(event);
    DrawTool::onRelease(event, scene);
}

// --- RectTool -------------------------------------------------------------------------------

RectTool::RectTool(DrawKind kind_) : DrawTool(kind_) {}

void RectTool::onPress(QGraphicsSceneMouseEvent* event, ToolScene* scene)
{
    if (!event || !scene)
        return;
    DrawToolState& s = shared();
    scene->clearSelection();
    GraphicsItem* item = createRoiItem(roiShapeTypeOf(s.currentDrawKind), QSize(0, 0));
    if (!item)
        return;
    newItem = item;
    item->setPen(Qt::NoPen);
    item->setZValue(kNewItemZ);
    item->setPos(event->scenePos()); // the press point becomes the centre
    scene->addItem(item);
    item->setSelected(true);
    s.editMode = EditMode::Resize;
    s.activeHandle = RightBottom;
    DrawTool::onPress(event, scene);
}

void RectTool::onMove(QGraphicsSceneMouseEvent* event, ToolScene* scene)
{
    if (!event || !scene)
        return;
    setViewCursor(scene, QCursor(Qt::CrossCursor));
    toolFor(DrawKind::Select)->onMove(event, scene);
}

void RectTool::onRelease(QGraphicsSceneMouseEvent* event, ToolScene* scene)
{
    if (!event || !scene)
        return;
    DrawToolState& s = shared();
    // A click without movement makes no shape.
    if (newItem && samePoint(event->scenePos(), s.pressPoint) && inScene(scene, newItem)) {
        scene->removeItem(newItem);
        delete newItem;
    }
    // The gesture is over: a drawn shape now belongs to the scene alone.
    newItem = nullptr;
    s.currentDrawKind = DrawKind::Select;
    toolFor(DrawKind::Select)->onRelease(event, scene);
}

// --- PolygonTool ----------------------------------------------------------------------------

PolygonTool::PolygonTool() : DrawTool(DrawKind::Polygon) {}

bool PolygonTool::drawing(ToolScene* scene) const { return !vertices.isEmpty() && inScene(scene, preview); }

void PolygonTool::removePreview(ToolScene* scene)
{
    // The line may already be gone with a cleared scene; only a live one is deleted.
    if (preview && inScene(scene, preview)) {
        scene->removeItem(preview);
        delete preview;
    }
    preview = nullptr;
}

void PolygonTool::showPreview(ToolScene* scene, const QPointF& pointer)
{
    if (!preview || !inScene(scene, preview)) {
        preview = new QGraphicsPathItem;
        preview->setPen(QPen(QBrush(roiDrawColor()), kPreviewWidth, Qt::DashLine));
        preview->setZValue(kNewItemZ);
        scene->addItem(preview);
    }
    QPainterPath path;
    path.addPolygon(vertices);
    path.lineTo(pointer);
    preview->setPath(path);
}

void PolygonTool::onPress(QGraphicsSceneMouseEvent* event, ToolScene* scene)
{
    if (!event || !scene || event->button() != Qt::LeftButton)
        return;
    if (!drawing(scene)) {
        // A new outline; a line left from a cleared scene is forgotten.
        preview = nullptr;
        vertices.clear();
        scene->clearSelection();
    }
    const QPointF p = event->scenePos();
    if (vertices.isEmpty() || !samePoint(vertices.last(), p))
        vertices << p;
    showPreview(scene, p);
    DrawTool::onPress(event, scene);
}

void PolygonTool::onMove(QGraphicsSceneMouseEvent* event, ToolScene* scene)
{
    if (!event || !scene)
        return;
    setViewCursor(scene, QCursor(Qt::CrossCursor));
    if (drawing(scene))
        showPreview(scene, event->scenePos());
    shared().lastPoint = event->scenePos();
}

void PolygonTool::onRelease(QGraphicsSceneMouseEvent* event, ToolScene*)
{
    // The outline goes on until it is closed or abandoned.
    if (event)
        shared().lastPoint = event->scenePos();
}

bool PolygonTool::close(ToolScene* scene)
{
    if (!scene || !drawing(scene) || vertices.size() < kPolygonMinVertices)
        return false;
    removePreview(scene);
    QPointF centre;
    auto* item = new GraphicsPolygonItem(centredPolygon(vertices, &centre));
    item->shapeType = RoiShapeType::Polygon;
    item->setPen(Qt::NoPen);
    item->setZValue(kNewItemZ);
    scene->addItem(item);
    item->setPos(centre);
    item->setSelected(true);
    vertices.clear();
    shared().currentDrawKind = DrawKind::Select;
    setViewCursor(scene, QCursor(Qt::ArrowCursor));
    return true;
}

void PolygonTool::discard(ToolScene* scene)
{
    removePreview(scene);
    vertices.clear();
}

void PolygonTool::abandon(ToolScene* scene)
{
    discard(scene);
    shared().currentDrawKind = DrawKind::Select;
    setViewCursor(scene, QCursor(Qt::ArrowCursor));
}
