// SPDX-License-Identifier: Apache-2.0
// The part of the ROI scene that the drawing tools work with: the radial constraint and a way
// to hand a mouse event to QGraphicsScene's own handling.
#ifndef ROI_TOOLSCENE_H
#define ROI_TOOLSCENE_H

#include <QGraphicsScene>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <set>
#include <vector>

class GraphicsItem;
class QGraphicsSceneMouseEvent;

class RoiSceneTestAccess;

namespace rk {

class ToolScene : public QGraphicsScene {
public:
    using QGraphicsScene::QGraphicsScene;
    // The drawing tools drop what they hold on the scene before it goes; the items go while the
    // scene still knows its ROIs, which tell it so from their destructors.
    ~ToolScene() override;

    // Hands a mouse event to the base QGraphicsScene handler of its type (move, press or
    // release), bypassing any override; other event types are ignored.
    void passToDefault(QGraphicsSceneMouseEvent* event);

    // Sets the scene rectangle and remembers it, so that ROIs are kept inside it without asking
    // QGraphicsScene, which walks every item while no rectangle is set. A null rectangle unsets it.
    void setSceneRect(const QRectF& rect);
    void setSceneRect(qreal x, qreal y, qreal w, qreal h) { setSceneRect(QRectF(x, y, w, h)); }
    // Whether a scene rectangle has been set; without one, ROIs are not held anywhere.
    bool hasSceneBounds() const { return !sceneBounds.isNull(); }
    // The rectangle given to setSceneRect; null while none is set.
    QRectF bounds() const { return sceneBounds; }

    // While set, ROIs take the positions they are given as they are, not kept inside the scene
    // rectangle: undo puts positions back exactly as they were recorded.
    void setPlacingExactly(bool on) { placingExactly = on; }
    bool placesExactly() const { return placingExactly; }

    // Whether a ROI slides along the radial line; the point on that line the tools move it to
    // for a scene position (kept inside the scene rectangle).
    bool radialSliding() const { return radialMode; }
    QPointF constrainRadially(const QPointF& scenePoint) const;

    // The ROI items on this scene, ordered by address. The items report themselves as they
    // enter and leave, so that no walk over every item (handles included) is needed.
    const std::set<GraphicsItem*>& roiItems() const;
    // The ROI items from the bottom of the stack to the top, worked out again only after a ROI
    // entered, left, changed its z value or was restacked: by z value and order of entry (as
    // QGraphicsScene stacks top-level items), or, after a restacking, asked of QGraphicsScene.
    const std::vector<GraphicsItem*>& roiStacking() const;
    // Called by the ROI items (scene changes, z changes) and by whoever restacks them.
    void roiEntered(GraphicsItem* roi);
    void roiLeft(GraphicsItem* roi);
    void roiStackingChanged() { stackingKnown = false; }
    // A ROI was moved in the stack among its equals (stackBefore) or given a parent.
    void roiRestacked()
    {
        stackingKnown = false;
        entryOrderHolds = false;
    }
    // Between these, ROIs that enter are only noted and join roiItems() in one sorted merge at
    // the end (or whenever the set is needed sooner), instead of a search of the set per ROI.
    void beginRoiBatch() { batching = true; }
    void endRoiBatch();

protected:
    // True while a ROI slides along the line through radialAnchor (A, the fixed ROI's centre) and
    // radialOrigin (C, the sliding ROI's centre when radial editing began).
    bool radialMode = false;
    QPointF radialAnchor;
    QPointF radialOrigin;

private:
    friend class ::RoiSceneTestAccess;
    QRectF sceneBounds;
    bool placingExactly = false;
    mutable std::set<GraphicsItem*> rois;
    // ROIs entered during a batch and not merged into rois yet.
    mutable std::vector<GraphicsItem*> enteredRois;
    bool batching = false;
    void mergeEnteredRois() const;
    mutable std::vector<GraphicsItem*> stacking;
    mutable bool stackingKnown = false;
    // The last order of entry given to a ROI, and whether z value and order of entry still
    // stack the ROIs as QGraphicsScene does (no restacking since they were last numbered).
    mutable std::uint64_t entries = 0;
    mutable bool entryOrderHolds = true;
};

} // namespace rk

#endif // ROI_TOOLSCENE_H
