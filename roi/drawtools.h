// SPDX-License-Identifier: Apache-2.0
// Drawing tools of the ROI scene: RectTool draws a new shape of the armed kind, SelectTool
// moves, resizes and rubber-band selects. The scene hands every press, move and release to the
// tool of the current drawing kind.
#ifndef ROI_DRAWTOOLS_H
#define ROI_DRAWTOOLS_H

#include "roi/roigeometry.h"
#include "roi/toolscene.h"

#include <QCursor>
#include <QList>
#include <QPointF>
#include <QPolygonF>

class DrawTool;
class DrawToolTestAccess;
class GraphicsItem;
class QGraphicsPathItem;
class QGraphicsSceneMouseEvent;
class QGraphicsView;
class QKeyEvent;

// What the press of the current gesture started.
enum class EditMode : int { None = 0, RubberBand = 1, Move = 2, Resize = 3 };

namespace rk {

// What a tool made of a key or a double click it was offered.
enum class ToolEventResult : int {
    Ignored,   // not the tool's: the scene's own handling runs
    Handled,   // taken, nothing new on the scene
    ShapeMade, // taken, and a new ROI is on the scene, selected
};

// The gesture state shared by all tools (one copy for the program, held by DrawToolbox).
struct DrawToolState {
    EditMode editMode = EditMode::None;
    HandleDirection activeHandle = HandleDirection::NoHandle;
    QPointF pressPoint; // scene position of the last press handled by a tool
    QPointF lastPoint;  // of the last move or release; in radial mode the constrained one
};

} // namespace rk

class DrawTool {
public:
    explicit DrawTool(DrawKind kind);

    virtual void onPress(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene);
    virtual void onMove(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene);
    virtual void onRelease(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene);
    // The drawing kind has become this tool's, or has left it: a tool drops what it holds of an
    // unfinished gesture when it is deactivated. Neither changes the drawing kind.
    virtual void activate() {}
    virtual void deactivate() {}
    // A double click or a key while this tool's kind is armed; Ignored by default.
    virtual rk::ToolEventResult onDoubleClick(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene);
    virtual rk::ToolEventResult onKey(QKeyEvent* event, rk::ToolScene* scene);

    // The program's gesture state, held by the toolbox.
    static rk::DrawToolState& shared();

    const DrawKind kind;

protected:
    // Tools live for the whole program and are never deleted through this base.
    ~DrawTool() = default;
};

class SelectTool final : public DrawTool {
public:
    SelectTool();
    void onPress(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene) override;
    void onMove(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene) override;
    void onRelease(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene) override;
    // Drops the drag outline and forgets the hovered handle.
    void deactivate() override;

    // The mouse hovers over a handle of the selected ROI: the next press resizes.
    bool hoversHandle() const { return overHandle; }

private:
    friend class DrawToolTestAccess;
    void removeOutline(rk::ToolScene* scene);

    // Dashed outline shown while the selected ROI is dragged, and the scene it is on.
    QGraphicsPathItem* outlineItem = nullptr;
    rk::ToolScene* outlineScene = nullptr;
    bool overHandle = false;
};

class RectTool final : public DrawTool {
public:
    explicit RectTool(DrawKind kind);
    void onPress(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene) override;
    void onMove(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene) override;
    void onRelease(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene) override;
    // Forgets the shape of a gesture that did not end; the shape stays with its scene.
    void deactivate() override;

private:
    friend class DrawToolTestAccess;
    // The shape created by the current drawing gesture; null outside a gesture.
    GraphicsItem* newItem = nullptr;
};

namespace rk {

// Draws a polygon: each left press adds a vertex; Enter or a double click makes the polygon (at
// least three vertices) and arms Select, Escape arms Select without one. Leaving the kind
// (deactivate) drops the vertices. A dashed line shows the vertices and the way to the pointer.
class PolygonTool final : public DrawTool {
public:
    PolygonTool();
    void onPress(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene) override;
    void onMove(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene) override;
    void onRelease(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene) override;
    void deactivate() override;
    ToolEventResult onDoubleClick(QGraphicsSceneMouseEvent* event, rk::ToolScene* scene) override;
    ToolEventResult onKey(QKeyEvent* event, rk::ToolScene* scene) override;

    // A polygon is being drawn on this scene.
    bool drawing(rk::ToolScene* scene) const;

private:
    friend class ::DrawToolTestAccess;
    // Adds the polygon of the vertices so far to the scene, selected, and arms Select; false (and
    // nothing changes) with fewer than three vertices.
    bool makePolygon(rk::ToolScene* scene);
    void showPreview(rk::ToolScene* scene, const QPointF& pointer);
    void removePreview();

    // Scene positions of the vertices placed so far, on drawingScene.
    QPolygonF vertices;
    QGraphicsPathItem* preview = nullptr;
    rk::ToolScene* drawingScene = nullptr;
};

} // namespace rk

namespace rk {

// The one owner of the drawing tools and their shared state: the drawing kind, the gesture
// state and one tool per kind. It lives as long as the program.
class DrawToolbox {
public:
    static DrawToolbox& instance();

    DrawKind currentDrawKind() const { return drawKind; }
    // Arms a kind: the tool of the old kind is deactivated, the new one activated; arming the
    // armed kind again changes nothing.
    void setCurrentDrawKind(DrawKind kind);
    DrawToolState& state() { return gesture; }
    // The first tool of that kind, or null.
    DrawTool* toolFor(DrawKind kind) const;
    const QList<DrawTool*>& tools() const { return registered; }
    // A scene is about to be cleared or destroyed: every tool drops what it holds of a gesture
    // (outlines, vertices) so that nothing points into it afterwards.
    void releaseScene(rk::ToolScene* scene);
    // Back to the idle start: kind Select, no gesture, every tool deactivated. Tests call it
    // before each case, since the toolbox outlives them all.
    void reset();

private:
    DrawToolbox();

    DrawKind drawKind = DrawKind::Select;
    DrawToolState gesture;
    SelectTool selectTool;
    RectTool rectangleTool{DrawKind::Rectangle};
    RectTool circleTool{DrawKind::Circle};
    RectTool ellipseTool{DrawKind::Ellipse};
    RectTool rotatedRectTool{DrawKind::RotatedRect};
    RectTool ringTool{DrawKind::Ring};
    PolygonTool polygonTool;
    QList<DrawTool*> registered;
};

} // namespace rk

// The armed drawing kind, and arming one (see DrawToolbox::setCurrentDrawKind).
inline DrawKind currentDrawKind() { return rk::DrawToolbox::instance().currentDrawKind(); }
inline void setCurrentDrawKind(DrawKind kind) { rk::DrawToolbox::instance().setCurrentDrawKind(kind); }
// The first registered tool of that kind, or null.
inline DrawTool* toolFor(DrawKind kind) { return rk::DrawToolbox::instance().toolFor(kind); }

namespace rk {

// Marks a view as the drawing view whose cursor the tools change.
void markDrawingView(QGraphicsView* view);
bool isDrawingView(const QGraphicsView* view);

} // namespace rk
// Sets the cursor on every marked view of the scene; other views keep theirs.
void setViewCursor(QGraphicsScene* scene, const QCursor& cursor);

#endif // ROI_DRAWTOOLS_H
