// Drawing tools of the ROI scene: RectTool draws a new shape of the armed kind, SelectTool
// moves, resizes and rubber-band selects. The scene hands every press, move and release to the
// tool of the current drawing kind.
#ifndef DRAWTOOLS_H
#define DRAWTOOLS_H

#include "roi/roigeometry.h"
#include "roi/toolscene.h"

#include <QCursor>
#include <QList>
#include <QPointF>

class DrawTool;
class GraphicsItem;
class QGraphicsPathItem;
class QGraphicsSceneMouseEvent;
class QGraphicsView;

// Drawing kinds: what the next press on the scene does.
struct DrawKind {
    enum : int { Select = 0, Rectangle = 3, Circle = 5, Ellipse = 6 };
};

enum EditMode : int { EditNone = 0, EditRubberBand = 1, EditMove = 2, EditResize = 3 };

// State shared by the ROI dialog, the scene and all tools. There is one copy for the whole
// program, owned by DrawTool (DrawTool::shared()).
struct DrawToolState {
    int currentDrawKind = DrawKind::Select;
    int editMode = EditNone;
    int activeHandle = NoHandle;
    QPointF pressPoint;   // scene position of the last press handled by a tool
    QPointF lastPoint;    // of the last move or release; in radial mode the constrained one
    QList<DrawTool*> tools;

    // Back to the idle state (kind Select, no edit), keeping the registered tools.
    void reset();
};

class DrawTool {
public:
    explicit DrawTool(int kind);

    virtual void onPress(QGraphicsSceneMouseEvent* event, ToolScene* scene);
    virtual void onMove(QGraphicsSceneMouseEvent* event, ToolScene* scene);
    virtual void onRelease(QGraphicsSceneMouseEvent* event, ToolScene* scene);

    static DrawToolState& shared();

    const int kind;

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
    explicit RectTool(int kind);
    void onPress(QGraphicsSceneMouseEvent* event, ToolScene* scene) override;
    void onMove(QGraphicsSceneMouseEvent* event, ToolScene* scene) override;
    void onRelease(QGraphicsSceneMouseEvent* event, ToolScene* scene) override;

    // The shape created by the current drawing gesture; null outside a gesture.
    GraphicsItem* newItem = nullptr;
};

// The first registered tool of that kind, or null.
DrawTool* toolFor(int kind);

// Marks a view as the drawing view whose cursor the tools change.
void markDrawingView(QGraphicsView* view);
bool isDrawingView(const QGraphicsView* view);
// Sets the cursor on every marked view of the scene; other views keep theirs.
void setViewCursor(QGraphicsScene* scene, const QCursor& cursor);

#endif // DRAWTOOLS_H
