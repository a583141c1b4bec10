// SPDX-License-Identifier: Apache-2.0
#include "roi/drawtools.h"

#include "roi/extraitems.h"
#include "roi/extrashapes.h"
#include "roi/graphicsitems.h"
#include "roi/roicolor.h"

#include <QGraphicsPathItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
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
void trackLastPoint(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene)
{
    rk::DrawToolState& s = DrawTool::shared();
    if (!scene->radialSliding()) {
        s.lastPoint = event->scenePos();
        return;
    }
    s.lastPoint = scene->constrainRadially(event->scenePos());
    event->setPos(s.lastPoint);
}

} // namespace

// --- DrawToolbox ----------------------------------------------------------------------------

namespace rk {

DrawToolbox::DrawToolbox()
    : registered{&selectTool, &rectangleTool, &circleTool, &ellipseTool, &rotatedRectTool, &ringTool, &polygonTool}
{
}

DrawToolbox& DrawToolbox::instance()
{
    static DrawToolbox toolbox;
    return toolbox;
}

void DrawToolbox::setCurrentDrawKind(DrawKind kind)
{
    if (kind == drawKind)
        return;
    DrawTool* leaving = toolFor(drawKind);
    drawKind = kind;
    if (leaving)
        leaving->deactivate();
    if (DrawTool* arriving = toolFor(kind))
        arriving->activate();
}

DrawTool* DrawToolbox::toolFor(DrawKind kind) const
{
    for (DrawTool* tool : registered)
        if (tool->kind == kind)
            return tool;
    return nullptr;
}

void DrawToolbox::releaseScene(rk::ToolScene*)
{
    // Only one scene takes gestures at a time (the dialogs are modal), so whatever a tool holds
    // is on the scene that goes.
    for (DrawTool* tool : registered)
        tool->deactivate();
}

void DrawToolbox::reset()
{
    for (DrawTool* tool : registered)
        tool->deactivate();
    drawKind = DrawKind::Select;
    gesture = DrawToolState();
}

} // namespace rk

// --- DrawTool -------------------------------------------------------------------------------

DrawTool::DrawTool(DrawKind kind_) : kind(kind_) {}

rk::DrawToolState& DrawTool::shared() { return rk::DrawToolbox::instance().state(); }

rk::ToolEventResult DrawTool::onDoubleClick(QGraphicsSceneMouseEvent*, rk::ToolScene*)
{
    return rk::ToolEventResult::Ignored;
}

rk::ToolEventResult DrawTool::onKey(QKeyEvent*, rk::ToolScene*) { return rk::ToolEventResult::Ignored; }

void DrawTool::onPress(QGraphicsSceneMouseEvent* event, rk::ToolScene*)
{
    if (event)
        shared().pressPoint = event->scenePos();
}

void DrawTool::onMove(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene)
{
    if (!event || !scene)
        return;
    trackLastPoint(event, scene);
}

void DrawTool::onRelease(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene)
{
    if (!event || !scene)
        return;
    if (rk::samePoint(event->scenePos(), shared().pressPoint))
        setCurrentDrawKind(DrawKind::Select);
    setViewCursor(scene, QCursor(Qt::ArrowCursor));
    trackLastPoint(event, scene);
}

namespace rk {

void markDrawingView(QGraphicsView* view)
{
    if (view)
        view->setProperty(kDrawingViewProperty, true);
}

// A view that was never marked has no such property, and the invalid QVariant reads as false.
bool isDrawingView(const QGraphicsView* view) { return view && view->property(kDrawingViewProperty).toBool(); }

} // namespace rk

void setViewCursor(QGraphicsScene* scene, const QCursor& cursor)
{
    if (!scene)
        return;
    for (QGraphicsView* view : scene->views())
        if (rk::isDrawingView(view))
            view->viewport()->setCursor(cursor);
}

// --- SelectTool -----------------------------------------------------------------------------

SelectTool::SelectTool() : DrawTool(DrawKind::Select) {}

void SelectTool::deactivate()
{
    if (outlineScene)
        removeOutline(outlineScene);
    outlineItem = nullptr;
    outlineScene = nullptr;
    overHandle = false;
}

void SelectTool::removeOutline(rk::ToolScene* scene)
{
    // The outline may already be gone with a cleared scene; only a live one is deleted.
    if (outlineItem && inScene(scene, outlineItem)) {
        scene->removeItem(outlineItem);
        delete outlineItem;
    }
    outlineItem = nullptr;
}

void SelectTool::onPress(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene)
{
    if (!event || !scene)
        return;
    rk::DrawToolState& s = shared();
    // Over a handle the press is kept from Qt so that the item does not start to move.
    if (!overHandle)
        scene->passToDefault(event);
    s.editMode = EditMode::None;

    GraphicsItem* item = rk::singleSelectedRoi(scene);
    if (item) {
        s.activeHandle = item->handleAt(event->scenePos());
        s.editMode = s.activeHandle != HandleDirection::NoHandle ? EditMode::Resize : EditMode::Move;
        // Only the sliding ROI follows the line; a fixed (locked) ROI never moves.
        if (scene->radialSliding() && !item->locked)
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
        outlineScene = scene;
        outlineItem->setPen(QPen(QBrush(contrastColor()), kOutlineWidth, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
        outlineItem->setPos(item->pos());
        outlineItem->setTransformOriginPoint(item->transformOriginPoint());
        outlineItem->setTransform(item->transform());
        outlineItem->setRotation(item->rotation());
        scene->addItem(outlineItem);
    }
    DrawTool::onPress(event, scene);
}

void SelectTool::onMove(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene)
{
    if (!event || !scene)
        return;
    rk::DrawToolState& s = shared();
    if (GraphicsItem* item = rk::singleSelectedRoi(scene)) {
        if (s.activeHandle == HandleDirection::NoHandle && s.editMode == EditMode::None) {
            // Hovering with no button pressed: show which handle a press would take.
            const HandleDirection h = item->handleAt(event->scenePos());
            overHandle = h != HandleDirection::NoHandle;
            setViewCursor(scene, overHandle ? item->handleCursor(int(h)) : QCursor(Qt::ArrowCursor));
        } else if (s.editMode == EditMode::Resize) {
            item->dragHandleTo(int(s.activeHandle), s.lastPoint);
        }
        if (scene->radialSliding() && !item->locked) {
            s.lastPoint = scene->constrainRadially(event->scenePos());
            item->setPos(s.lastPoint);
        }
        if (s.editMode == EditMode::Move && outlineItem)
            outlineItem->setPos(item->pos());
    }
    if (s.editMode != EditMode::Resize && !scene->selectedItems().isEmpty())
        scene->passToDefault(event);
    DrawTool::onMove(event, scene);
}

void SelectTool::onRelease(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene)
{
    if (!event || !scene)
        return;
    rk::DrawToolState& s = shared();
    GraphicsItem* item = rk::singleSelectedRoi(scene);
    if (item && !item->locked && s.editMode == EditMode::Move && scene->radialSliding())
        item->setPos(s.lastPoint);
    if (s.editMode == EditMode::RubberBand && !scene->views().isEmpty())
        scene->views().first()->setDragMode(QGraphicsView::NoDrag);
    removeOutline(scene);
    s.editMode = EditMode::None;
    s.activeHandle = HandleDirection::NoHandle;
    overHandle = false;
    scene->passToDefault(event);
    DrawTool::onRelease(event, scene);
}

// --- RectTool -------------------------------------------------------------------------------

RectTool::RectTool(DrawKind kind_) : DrawTool(kind_) {}

void RectTool::onPress(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene)
{
    if (!event || !scene)
        return;
    rk::DrawToolState& s = shared();
    scene->clearSelection();
    GraphicsItem* item = rk::createRoiItem(rk::roiShapeTypeOf(currentDrawKind()), QSize(0, 0));
    if (!item)
        return;
    newItem = item;
    item->setPen(Qt::NoPen);
    item->setZValue(kNewItemZ);
    item->setPos(event->scenePos()); // the press point becomes the centre
    scene->addItem(item);
    item->setSelected(true);
    s.editMode = EditMode::Resize;
    s.activeHandle = HandleDirection::RightBottom;
    DrawTool::onPress(event, scene);
}

void RectTool::onMove(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene)
{
    if (!event || !scene)
        return;
    setViewCursor(scene, QCursor(Qt::CrossCursor));
    toolFor(DrawKind::Select)->onMove(event, scene);
}

void RectTool::onRelease(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene)
{
    if (!event || !scene)
        return;
    rk::DrawToolState& s = shared();
    // A click without movement makes no shape.
    if (newItem && rk::samePoint(event->scenePos(), s.pressPoint) && inScene(scene, newItem)) {
        scene->removeItem(newItem);
        delete newItem;
    }
    // The gesture is over: a drawn shape now belongs to the scene alone.
    newItem = nullptr;
    setCurrentDrawKind(DrawKind::Select);
    toolFor(DrawKind::Select)->onRelease(event, scene);
}

void RectTool::deactivate() { newItem = nullptr; }

// --- PolygonTool ----------------------------------------------------------------------------

namespace rk {

PolygonTool::PolygonTool() : DrawTool(DrawKind::Polygon) {}

bool PolygonTool::drawing(rk::ToolScene* scene) const
{
    return scene && scene == drawingScene && !vertices.isEmpty() && inScene(scene, preview);
}

void PolygonTool::removePreview()
{
    // The line may already be gone with a cleared scene; only a live one is deleted.
    if (preview && drawingScene && inScene(drawingScene, preview)) {
        drawingScene->removeItem(preview);
        delete preview;
    }
    preview = nullptr;
}

void PolygonTool::showPreview(rk::ToolScene* scene, const QPointF& pointer)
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

void PolygonTool::onPress(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene)
{
    if (!event || !scene || event->button() != Qt::LeftButton)
        return;
    if (!drawing(scene)) {
        // A new outline; a line left from a cleared scene is forgotten.
        preview = nullptr;
        vertices.clear();
        drawingScene = scene;
        scene->clearSelection();
    }
    const QPointF p = event->scenePos();
    if (vertices.isEmpty() || !samePoint(vertices.last(), p))
        vertices << p;
    showPreview(scene, p);
    DrawTool::onPress(event, scene);
}

void PolygonTool::onMove(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene)
{
    if (!event || !scene)
        return;
    setViewCursor(scene, QCursor(Qt::CrossCursor));
    if (drawing(scene))
        showPreview(scene, event->scenePos());
    shared().lastPoint = event->scenePos();
}

void PolygonTool::onRelease(QGraphicsSceneMouseEvent* event, rk::ToolScene*)
{
    // The outline goes on until it is made into a polygon or the kind changes.
    if (event)
        shared().lastPoint = event->scenePos();
}

ToolEventResult PolygonTool::onDoubleClick(QGraphicsSceneMouseEvent*, rk::ToolScene* scene)
{
    // The press before it placed the last vertex; the double click adds none.
    return makePolygon(scene) ? ToolEventResult::ShapeMade : ToolEventResult::Handled;
}

ToolEventResult PolygonTool::onKey(QKeyEvent* event, rk::ToolScene* scene)
{
    // Enter makes the polygon, Escape gives it up; the dialog sees neither.
    switch (event ? event->key() : 0) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return makePolygon(scene) ? ToolEventResult::ShapeMade : ToolEventResult::Handled;
    case Qt::Key_Escape:
        setCurrentDrawKind(DrawKind::Select); // deactivates this tool
        if (scene)
            setViewCursor(scene, QCursor(Qt::ArrowCursor));
        return ToolEventResult::Handled;
    default:
        return ToolEventResult::Ignored;
    }
}

bool PolygonTool::makePolygon(rk::ToolScene* scene)
{
    if (!scene || !drawing(scene) || vertices.size() < rk::kPolygonMinVertices)
        return false;
    removePreview();
    QPointF centre;
    auto* item = new rk::GraphicsPolygonItem(rk::centredPolygon(vertices, &centre));
    item->shapeType = RoiShapeType::Polygon;
    item->setPen(Qt::NoPen);
    item->setZValue(kNewItemZ);
    scene->addItem(item);
    item->setPos(centre);
    item->setSelected(true);
    vertices.clear();
    setCurrentDrawKind(DrawKind::Select);
    setViewCursor(scene, QCursor(Qt::ArrowCursor));
    return true;
}

void PolygonTool::deactivate()
{
    removePreview();
    vertices.clear();
    drawingScene = nullptr;
}

} // namespace rk
