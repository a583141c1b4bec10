// SPDX-License-Identifier: Apache-2.0
#include "roi/toolscene.h"

#include "roi/drawtools.h"
#include "roi/graphicsitems.h"
#include "roi/radialmath.h"

#include <QGraphicsSceneMouseEvent>

#include <algorithm>

namespace rk {

ToolScene::~ToolScene()
{
    rk::DrawToolbox::instance().releaseScene(this);
    clear();
}

void ToolScene::passToDefault(QGraphicsSceneMouseEvent* event)
{
    if (!event)
        return;
    switch (event->type()) {
    case QEvent::GraphicsSceneMouseMove:
        QGraphicsScene::mouseMoveEvent(event);
        break;
    case QEvent::GraphicsSceneMousePress:
        QGraphicsScene::mousePressEvent(event);
        break;
    case QEvent::GraphicsSceneMouseRelease:
        QGraphicsScene::mouseReleaseEvent(event);
        break;
    default:
        break;
    }
}

QPointF ToolScene::constrainRadially(const QPointF& scenePoint) const
{
    return radialConstrain(radialAnchor, radialOrigin, scenePoint, sceneRect());
}

void ToolScene::setSceneRect(const QRectF& rect)
{
    // Stored before the base call, which can emit sceneRectChanged, so that slots already see the
    // new bounds.
    sceneBounds = rect;
    QGraphicsScene::setSceneRect(rect);
}

const std::vector<GraphicsItem*>& ToolScene::roiStacking() const
{
    if (stackingKnown)
        return stacking;
    stacking.assign(roiItems().begin(), roiItems().end());
    if (entryOrderHolds) {
        // Top-level items stack by z value, then in the order they entered the scene: no need
        // to sort every item of the scene (handles included) as items() does.
        std::sort(stacking.begin(), stacking.end(), [](const GraphicsItem* a, const GraphicsItem* b) {
            const qreal za = a->zValue();
            const qreal zb = b->zValue();
            return za != zb ? za < zb : a->entryOrder < b->entryOrder;
        });
    } else {
        stacking.clear();
        for (QGraphicsItem* i : items(Qt::AscendingOrder))
            if (auto* roi = qgraphicsitem_cast<GraphicsItem*>(i))
                stacking.push_back(roi);
        // Numbered again in the scene's own order, so that the next time entry order holds.
        for (GraphicsItem* roi : stacking)
            roi->entryOrder = ++entries;
        entryOrderHolds = std::all_of(stacking.begin(), stacking.end(),
                                      [](const GraphicsItem* roi) { return roi->parentItem() == nullptr; });
    }
    stackingKnown = true;
    return stacking;
}

const std::set<GraphicsItem*>& ToolScene::roiItems() const
{
    mergeEnteredRois();
    return rois;
}

void ToolScene::roiEntered(GraphicsItem* roi)
{
    roi->entryOrder = ++entries;
    if (roi->parentItem())
        entryOrderHolds = false; // a child stacks with its parent, not among the top-level items
    if (batching)
        enteredRois.push_back(roi);
    else
        rois.insert(roi);
    stackingKnown = false;
}

void ToolScene::roiLeft(GraphicsItem* roi)
{
    mergeEnteredRois();
    rois.erase(roi);
    stackingKnown = false;
}

void ToolScene::endRoiBatch()
{
    batching = false;
    mergeEnteredRois();
}

void ToolScene::mergeEnteredRois() const
{
    if (enteredRois.empty())
        return;
    // Sorted, each one goes in next to the one before it instead of being searched for.
    std::sort(enteredRois.begin(), enteredRois.end());
    for (GraphicsItem* roi : enteredRois)
        rois.insert(rois.end(), roi);
    enteredRois.clear();
}

} // namespace rk
