// SPDX-License-Identifier: Apache-2.0
// The scene of the ROI dialog: a reference image centred on the origin, one shape item per ROI
// with its rectangle in image pixels and its binding state, mouse routing to the drawing tools,
// arrow-key moves, wheel and step zoom, a positioning cross, a pixel read-out, and the binding
// menu with the radial pair.
#ifndef ROI_ROISCENE_H
#define ROI_ROISCENE_H

#include "roi/bindmenu.h"
#include "roi/graphicsitems.h"
#include "roi/roistate.h"
#include "roi/toolscene.h"
#include <rkdesigner/rkparaminfo.h>

#include <QImage>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSize>

#include <memory>
#include <vector>

class QGraphicsLineItem;
class QGraphicsPixmapItem;
class QGraphicsView;
class QLabel;

enum class MoveDirection : int { MoveUp = 0, MoveDown = 1, MoveLeft = 2, MoveRight = 3 };

// The kinds of edit that the scene reports when a gesture or menu choice has ended.
enum class RoiEdit : int {
    Other,       // anything else that may have changed the ROIs
    Draw,        // press-drag-release with a drawing kind armed
    Move,        // dragging ROIs
    Resize,      // dragging a handle
    KeyNudge,    // an arrow key
    PadMove,     // an arrow button of the dialog
    SetGeometry, // the dialog's coordinate fields applied
    Bind,
    Unbind,
    RadialBind,
    RadialUnlock,
    RemoveRadial, // unbinding a ROI of a radial pair
    Delete,
    Slide,      // the sliding ROI of a radial pair following the pointer
    MenuOpened, // the menu was opened (a lone radially locked ROI becomes bound) or dismissed
};

struct RoiEntry {
    QRectF pixelRect; // bounding rectangle in image pixels
    RoiBindState state = RoiBindState::Unbound;
};

class RoiScene : public rk::ToolScene {
    Q_OBJECT
public:
    explicit RoiScene(QObject* parent = nullptr);
    ~RoiScene() override;

    // Rebuilds the scene: background from data.image, one item per group (clamped to the image),
    // bound; of exactly two, the smaller comes back radially locked; groups whose shape cannot
    // be an item go to keptAsideGroups. Always true.
    bool loadRois(RK_DETECTOR_ROI_DATA data);
    void setPositioningLines(bool show);
    // Moves the single selected, unlocked ROI by one scene unit (one image pixel).
    void moveSelected(MoveDirection direction);
    // Gives the single selected, unlocked ROI a centre (scene coordinates) and a size, and
    // refreshes its pixel rectangle.
    void setSelectedGeometry(const QPoint& centre, const QRect& size);
    // Turns the single selected, unlocked rotated rectangle to an angle (degrees, clockwise).
    void setSelectedAngle(double degrees);
    // One zoom step of the view about its centre.
    void zoomStep(bool shrink);
    // Removes a ROI from the scene and from roiEntries. The item is kept (undo may bring it
    // back) and deleted by the next load or with the scene.
    void removeRoi(GraphicsItem* roi);
    // What the menu's "删除" does: deletes the single selected ROI unless it is bound, drops the
    // radial mode and turns a lone radially locked ROI into a bound one.
    void deleteSelectedRoi();
    // Delete/Backspace: the menu's delete, when the menu would offer it for the selected ROI
    // (a single selected, unbound ROI whose entry is Unbound); false when nothing was done.
    bool deleteSelectedByKey();

    // What OK asks: the number of bound ROI items on the scene equals the number of entries.
    bool allEntriesBound() const;
    // The bound ROIs from the top of the stack down, each as its stored shape (a negative type
    // when it has none) and removed from the scene (kept for undo until the next load). A
    // selection that loses ROIs is reported once (selectionChanged), not once per ROI.
    QList<RoiShape> takeBoundRois(const QSize& imageSizeOut);

    // Snapshot of the edited state; records of items unchanged since `previous` are shared.
    rk::RoiSceneState captureState(const rk::RoiSceneState* previous = nullptr) const;
    // Puts the ROIs, their entries and the radial fields back as the snapshot holds them. When
    // current is the snapshot of the scene as it is now, only what differs from it is set.
    void restoreState(const rk::RoiSceneState& state, const rk::RoiSceneState* current = nullptr);
    // True between a mouse press on the scene and its release.
    bool mouseGestureActive() const { return mouseGesture; }

    // The image pixel under a scene point; (0, 0) without a background.
    QPoint toPixel(const QPointF& scenePoint) const;
    QRectF pixelRectOf(const GraphicsItem* item) const;
    // The entry of a ROI, inserted as Unbound with an empty rectangle when missing.
    RoiEntry& entryFor(GraphicsItem* item);
    // Draws or removes the blue line through the radial pair's centres.
    void updateRadialLine();

    // The view that shows the scene (fitting and zooming) and the label of the pixel read-out;
    // set by the owner right after construction.
    void setView(QGraphicsView* shownIn) { view = shownIn; }
    void setReadoutLabel(QLabel* label) { readoutLabel = label; }
    // While disabled, right-clicks are ignored; the owner enables the menu when it shows the
    // scene and disables it when its dialog closes.
    void setContextMenuDisabled(bool disabled) { contextMenuDisabled = disabled; }
    bool isContextMenuDisabled() const { return contextMenuDisabled; }
    // One entry per ROI the scene knows, ordered by the item's address.
    const QMap<GraphicsItem*, RoiEntry>& entries() const { return roiEntries; }
    // Half the background's width and height (integer halves), which convert between scene and
    // image coordinates, and its size (invalid before any background).
    double halfWidth() const { return imageHalfWidth; }
    double halfHeight() const { return imageHalfHeight; }
    QSize backgroundSize() const { return imageSize; }
    bool positioningLinesVisible() const { return positioningLinesShown; }
    // Groups of the last load whose shape could not become an item (too few values, a value that
    // is not finite or too large), unchanged; the dialog hands them back with its result.
    const QList<QList<RoiShape>>& setAsideGroups() const { return keptAsideGroups; }

signals:
    void sgResetItem(QPoint pos, QRect size);
    // A press, key or menu is about to be handled.
    void sgGestureStarting();
    // A gesture, key or menu choice has been handled; roi is the ROI it acted on, if known.
    void sgEdited(RoiEdit edit, GraphicsItem* roi);
    // loadRois has rebuilt the scene.
    void sgLoaded();

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    // A double click closes a polygon being drawn; otherwise QGraphicsScene's handling.
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    friend class RoiSceneTestAccess;

    bool positioningLinesShown = false;
    QPoint cursorPixel;
    QGraphicsPixmapItem* pixmapItem = nullptr;
    bool contextMenuDisabled = true;
    QGraphicsView* view = nullptr;
    QLabel* readoutLabel = nullptr;
    QSize imageSize;
    double imageHalfWidth = 0;
    double imageHalfHeight = 0;
    std::unique_ptr<QImage> image;
    QMap<GraphicsItem*, RoiEntry> roiEntries;
    QList<QList<RoiShape>> keptAsideGroups;
    QGraphicsLineItem* radialLineItem = nullptr;
    QGraphicsLineItem* crossLineH = nullptr;
    QGraphicsLineItem* crossLineV = nullptr;

    // Phases of restoreState, in order.
    void restoreMembership(const rk::RoiSceneState& state);
    // now: for each record of state, the record of its item in the current snapshot (or null).
    void restoreGeometry(const rk::RoiSceneState& state, const std::vector<const rk::RoiItemState*>& now);
    void restoreStacking(const rk::RoiSceneState& state);
    void restoreEntries(const rk::RoiSceneState& state);
    void restoreSelectionAndHandles(const rk::RoiSceneState& state, bool currentKnown,
                                    const std::vector<const rk::RoiItemState*>& now);
    void restoreRadialState(const rk::RoiSceneState& state);

    void setBackground(const cv::Mat& mat);
    void updatePixelInfo();
    void fitToView(double scale);
    GraphicsItem* createGroupItem(const RoiShape& shape);
    void removeLine(QGraphicsLineItem*& line);
    void showRadialLine(const QLineF& line);
    void retireRoi(GraphicsItem* roi);
    // Edit reported at the release of a mouse gesture, by what its press started.
    RoiEdit gestureEdit(DrawKind drawKind) const;
    void refreshEntry(GraphicsItem* roi, const QPoint& pixel);
    // A tool has made a shape, left selected: it gets its entry.
    void enterMadeShape();
    // Binding effects of the menu.
    void makeEditable(GraphicsItem* roi);
    void makeFixed(GraphicsItem* roi);
    void resetAllUnbound();
    void applyMenuChoice(const QString& objectName, GraphicsItem* roi);
    // The menu of a right-click; the ROI it was opened on goes to roiOut (null: none).
    RoiEdit runContextMenu(QGraphicsSceneContextMenuEvent* event, GraphicsItem** roiOut);
    static RoiEdit menuEdit(const QString& objectName, RoiBindState state);

    // ROIs removed from the scene but kept for undo; deleted by loadRois and the destructor.
    QSet<GraphicsItem*> retiredRois;
    bool mouseGesture = false;
    RoiEdit pressEdit = RoiEdit::Other;
    // The background's own matrix when it has one channel, read out as grey levels; shared.
    cv::Mat backgroundLevels;
};

#endif // ROI_ROISCENE_H
