// SPDX-License-Identifier: Apache-2.0
// A snapshot of everything the user edits on a ROI scene: each ROI item's shape, geometry, flags
// and handles with its entry, the stacking of the ROIs, and the radial fields with the blue line.
// The undo history keeps one per step and puts the scene back into it.
#ifndef ROI_ROISTATE_H
#define ROI_ROISTATE_H

#include "roi/bindmenu.h"
#include "roi/roishapes.h"

#include <QGraphicsItem>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <QVector>

#include <memory>
#include <vector>

class GraphicsItem;

namespace rk {

// One ROI item, identified by its address: undo never deletes an item it may bring back, so
// the address (and with it the order of the scene's entries) stays the same. A shape class keeps
// all of its own geometry in GraphicsItem::shapeValues; placement is pos, rotation and transform.
struct RoiItemState {
    GraphicsItem* item = nullptr;
    bool inScene = false;
    RoiShapeType shapeType = RoiShapeType::None;
    QVector<double> shapeValues; // GraphicsItem::shapeValues
    QPointF pos;
    qreal rotation = 0;
    QTransform transform;
    qreal z = 0;
    QGraphicsItem::GraphicsItemFlags flags;
    bool locked = false;
    bool bound = false;
    bool selected = false;
    // Per created handle: its state and whether it is visible (empty while none is created).
    QVector<int> handleStates;
    QVector<bool> handleVisible;
    bool hasEntry = false;
    QRectF entryPixelRect;
    RoiBindState entryState = RoiBindState::Unbound;

    // Same edit: everything but the selection and the handles, which follow from clicks.
    bool sameEdit(const RoiItemState& other) const;
    bool operator==(const RoiItemState& other) const;
};

struct RoiSceneState {
    // The ROI items on the scene and those with an entry, ordered by address (the entries' order).
    // Unchanged items share their record with the snapshot they were captured after.
    std::vector<std::shared_ptr<const RoiItemState>> items;
    // The ROI items on the scene from the bottom of the stack to the top.
    std::vector<GraphicsItem*> stacking;
    bool radialMode = false;
    QPointF radialAnchor;
    QPointF radialOrigin;
    bool hasRadialLine = false;
    QLineF radialLine;

    // The state of one item, or null when the snapshot does not know it.
    const RoiItemState* find(const GraphicsItem* item) const;
    // Same edit: the same items, ROI stacking and radial fields, each item the same apart from
    // its selection and handles.
    bool sameEdit(const RoiSceneState& other) const;
};

} // namespace rk

#endif // ROI_ROISTATE_H
