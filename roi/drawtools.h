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
class GraphicsItem;
class QGraphicsPathItem;
class QGraphicsSceneMouseEvent;
class QGraphicsView;

// What the press of the current gesture started.
enum class EditMode : int { None = 0, RubberBand = 1, Move = 2, Resize = 3 };

// State shared by the ROI dialog, the scene and all tools. There is one copy for the whole
// program, owned by DrawTool (DrawTool::shared()).
struct DrawToolState {
    DrawKind currentDrawKind = DrawKind::Select;
    EditMode editMode = EditMode::None;
    HandleDirection activeHandle = NoHandle;
    QPointF pressPoint; // scene position of the last press handled by a tool
    QPointF lastPoint;  // of the last move or release; in radial mode the constrained one
    QList<DrawTool*> tools;

    // Back to the idle state (kind Select, no edit), keeping the registered tools.
    void reset();
};

class DrawTool {
public:
    explicit DrawTool(DrawKind kind);

    virtual void onPress(QGraphicsSceneMouseEvent* event, ToolScene* scene);
    virtual void onMove(QGraphicsSceneMouseEvent* event, ToolScene* scene);
    virtual void onRelease(QGraphicsSceneMouseEvent* event, ToolScene* scene);

    static DrawToolState& shared();

    const DrawKind kind;

protected:
    // Tools live for the whole program and are never deleted through this base.
    ~DrawTool() = default;
};

class SelectTool final : public DrawTool {
public:
    SelectTool();
    void onPress(QGraphicsSceneMouseEvent* event, ToolScene* scene) override;
    void onMove(QGraphicsSceneMouseEvent* event, ToolScene* scene) override;
    void onRelease(QGraphicsSceneMouseEvent* event, ToolScene* scene) override;

    // Dashed outline shown while the selected ROI is dragged.
    QGraphicsPathItem* outlineItem = nullptr;
    // The mouse hovers over a handle of the selected ROI: the next press resizes.
    bool overHandle = false;

private:
    void removeOutline(ToolScene* scene);
};

class RectTool final : public DrawTool {
public:
    explicit RectTool(DrawKind kind);
    void onPress(QGraphicsSceneMouseEvent* event, ToolScene* scene) override;
    void onMove(QGraphicsSceneMouseEvent* event, ToolScene* scene) override;
    void onRelease(QGraphicsSceneMouseEvent* event, ToolScene* scene) override;

    // The shape created by the current drawing gesture; null outside a gesture.
    GraphicsItem* newItem = nullptr;
};

// Draws a polygon: each left press adds a vertex, close() makes the polygon (at least three
// vertices), abandon() drops it. A dashed line shows the vertices and the way to the pointer.
class PolygonTool final : public DrawTool {
public:
    PolygonTool();
    void onPress(QGraphicsSceneMouseEvent* event, ToolScene* scene) override;
    void onMove(QGraphicsSceneMouseEvent* event, ToolScene* scene) override;
    void onRelease(QGraphicsSceneMouseEvent* event, ToolScene* scene) override;

    // Adds the polygon of the vertices so far to the scene, selected, and arms Select; false (and
    // nothing changes) with fewer than three vertices.
    bool close(ToolScene* scene);
    // Forgets the vertices and arms Select.
    void abandon(ToolScene* scene);
    // Forgets the vertices, leaving the drawing kind as it is.
    void discard(ToolScene* scene);
    // A polygon is being drawn on this scene.
    bool drawing(ToolScene* scene) const;

    // Scene positions of the vertices placed so far.
    QPolygonF vertices;
    QGraphicsPathItem* preview = nullptr;

private:
    void showPreview(ToolScene* scene, const QPointF& pointer);
    void removePreview(ToolScene* scene);
};

// The first registered tool of that kind, or null.
DrawTool* toolFor(DrawKind kind);

// Marks a view as the drawing view whose cursor the tools change.
void markDrawingView(QGraphicsView* view);
bool isDrawingView(const QGraphicsView* view);
// Sets the cursor on every marked view of the scene; other views keep theirs.
void setViewCursor(QGraphicsScene* scene, const QCursor& cursor);

#endif // ROI_DRAWTOOLS_H
