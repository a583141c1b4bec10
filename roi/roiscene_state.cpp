// SPDX-License-Identifier: Apache-2.0
// Snapshots of the ROI scene's edited state and putting the scene back into one, for undo.
#include "roi/roiscene.h"

#include "roi/graphicsitems.h"

#include <QGraphicsLineItem>

#include <algorithm>
#include <functional>

// --- snapshot records -----------------------------------------------------------------------

bool rk::RoiItemState::sameEdit(const rk::RoiItemState& o) const
{
    return item == o.item && inScene == o.inScene && shapeType == o.shapeType && shapeValues == o.shapeValues &&
           pos == o.pos && rotation == o.rotation && transform == o.transform && z == o.z && flags == o.flags &&
           locked == o.locked && bound == o.bound && hasEntry == o.hasEntry && entryPixelRect == o.entryPixelRect &&
           entryState == o.entryState;
}

bool rk::RoiItemState::operator==(const rk::RoiItemState& o) const
{
    return sameEdit(o) && selected == o.selected && handleStates == o.handleStates && handleVisible == o.handleVisible;
}

const rk::RoiItemState* rk::RoiSceneState::find(const GraphicsItem* item) const
{
    const auto it = std::lower_bound(items.begin(), items.end(), item,
                                     [](const std::shared_ptr<const rk::RoiItemState>& s, const GraphicsItem* key) {
                                         return std::less<const GraphicsItem*>()(s->item, key);
                                     });
    return it != items.end() && (*it)->item == item ? it->get() : nullptr;
}

bool rk::RoiSceneState::sameEdit(const rk::RoiSceneState& o) const
{
    if (items.size() != o.items.size() || stacking != o.stacking || radialMode != o.radialMode ||
        radialAnchor != o.radialAnchor || radialOrigin != o.radialOrigin || hasRadialLine != o.hasRadialLine ||
        (hasRadialLine && radialLine != o.radialLine))
        return false;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] != o.items[i] && !items[i]->sameEdit(*o.items[i]))
            return false;
    return true;
}

// --- capture --------------------------------------------------------------------------------

namespace {

rk::RoiItemState itemState(const RoiScene& scene, GraphicsItem* item)
{
    rk::RoiItemState s;
    s.item = item;
    const auto entry = scene.entries().constFind(item);
    if (entry != scene.entries().constEnd()) {
        s.hasEntry = true;
        s.entryPixelRect = entry->pixelRect;
        s.entryState = entry->state;
    }
    if (!item)
        return s;
    s.inScene = item->scene() == &scene;
    s.shapeType = item->shapeType;
    s.shapeValues = item->shapeValues();
    s.pos = item->pos();
    s.rotation = item->rotation();
    s.transform = item->transform();
    s.z = item->zValue();
    s.flags = item->flags();
    s.locked = item->locked;
    s.bound = item->bound;
    s.selected = item->isSelected();
    for (const SizeHandleRect* handle : item->sizeHandles.existing()) {
        s.handleStates << handle->state;
        s.handleVisible << handle->isVisible();
    }
    return s;
}

} // namespace

rk::RoiSceneState RoiScene::captureState(const rk::RoiSceneState* previous) const
{
    rk::RoiSceneState state;
    std::vector<GraphicsItem*> keys;
    for (QGraphicsItem* i : items(Qt::AscendingOrder))
        if (auto* roi = qgraphicsitem_cast<GraphicsItem*>(i)) {
            state.stacking.push_back(roi);
            keys.push_back(roi);
        }
    for (auto it = roiEntries.constBegin(); it != roiEntries.constEnd(); ++it)
        keys.push_back(it.key());
    std::sort(keys.begin(), keys.end(), std::less<GraphicsItem*>());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    // Both lists are ordered by address: walk them side by side.
    state.items.reserve(keys.size());
    std::size_t known = 0;
    const std::size_t knownCount = previous ? previous->items.size() : 0;
    for (GraphicsItem* key : keys) {
        rk::RoiItemState fresh = itemState(*this, key);
        while (known < knownCount && std::less<GraphicsItem*>()(previous->items[known]->item, key))
            ++known;
        if (known < knownCount && previous->items[known]->item == key && *previous->items[known] == fresh)
            state.items.push_back(previous->items[known]); // unchanged: shared, not copied
        else
            state.items.push_back(std::make_shared<const rk::RoiItemState>(std::move(fresh)));
    }
    state.radialMode = radialMode;
    state.radialAnchor = radialAnchor;
    state.radialOrigin = radialOrigin;
    state.hasRadialLine = radialLineItem != nullptr;
    if (radialLineItem)
        state.radialLine = radialLineItem->line();
    return state;
}

// --- restore --------------------------------------------------------------------------------

void RoiScene::retireRoi(GraphicsItem* roi)
{
    if (roi->scene() == this)
        removeItem(roi);
    if (!retiredRois.contains(roi))
        retiredRois.append(roi);
}

void RoiScene::restoreState(const rk::RoiSceneState& state)
{
    restoreMembership(state);
    restoreGeometry(state);
    restoreStacking(state);
    restoreEntries(state);
    restoreSelectionAndHandles(state);
    restoreRadialState(state);
    update();
}

void RoiScene::restoreMembership(const rk::RoiSceneState& state)
{
    // ROIs that the state does not hold on the scene leave it; they are kept for a later redo.
    for (QGraphicsItem* i : items())
        if (auto* roi = qgraphicsitem_cast<GraphicsItem*>(i)) {
            const rk::RoiItemState* s = state.find(roi);
            if (!s || !s->inScene)
                retireRoi(roi);
        }
    for (const auto& record : state.items) {
        GraphicsItem* roi = record->item;
        if (roi && record->inScene && roi->scene() != this) {
            retiredRois.removeAll(roi);
            addItem(roi);
        }
    }
}

void RoiScene::restoreGeometry(const rk::RoiSceneState& state)
{
    for (const auto& record : state.items) {
        const rk::RoiItemState& s = *record;
        GraphicsItem* roi = s.item;
        if (!roi)
            continue;
        // Only what differs is set: after a change of a few ROIs most are already in place.
        roi->shapeType = s.shapeType;
        if (roi->shapeValues() != s.shapeValues)
            roi->setShapeValues(s.shapeValues);
        if (roi->zValue() != s.z)
            roi->setZValue(s.z);
        if (roi->rotation() != s.rotation)
            roi->setRotation(s.rotation);
        if (roi->transform() != s.transform)
            roi->setTransform(s.transform);
        if (roi->pos() != s.pos) {
            // The stored position is put back as it was, without the clamp of a geometry change.
            roi->setFlags(s.flags & ~QGraphicsItem::ItemSendsGeometryChanges);
            roi->setPos(s.pos);
        }
        if (roi->flags() != s.flags)
            roi->setFlags(s.flags);
        roi->locked = s.locked;
        roi->bound = s.bound;
    }
}

void RoiScene::restoreStacking(const rk::RoiSceneState& state)
{
    std::vector<GraphicsItem*> stacking;
    for (QGraphicsItem* i : items(Qt::AscendingOrder))
        if (auto* roi = qgraphicsitem_cast<GraphicsItem*>(i))
            stacking.push_back(roi);
    if (stacking != state.stacking)
        for (std::size_t i = state.stacking.size(); i-- > 1;)
            state.stacking[i - 1]->stackBefore(state.stacking[i]);
}

void RoiScene::restoreEntries(const rk::RoiSceneState& state)
{
    roiEntries.clear();
    for (const auto& record : state.items)
        if (record->hasEntry) {
            RoiEntry& entry = roiEntries[record->item];
            entry.pixelRect = record->entryPixelRect;
            entry.state = record->entryState;
        }
}

void RoiScene::restoreSelectionAndHandles(const rk::RoiSceneState& state)
{
    // Selection moves the handles, so the handles' own states are put back after it. Only the
    // items whose selection differs change it.
    for (QGraphicsItem* i : selectedItems()) {
        auto* roi = qgraphicsitem_cast<GraphicsItem*>(i);
        const rk::RoiItemState* s = roi ? state.find(roi) : nullptr;
        if (!s || !s->selected)
            i->setSelected(false);
    }
    for (const auto& record : state.items)
        if (record->item && record->inScene && record->selected && !record->item->isSelected())
            record->item->setSelected(true);
    for (const auto& record : state.items) {
        GraphicsItem* roi = record->item;
        if (!roi)
            continue;
        if (record->handleStates.isEmpty()) {
            for (SizeHandleRect* handle : roi->sizeHandles.existing()) {
                handle->setState(SizeHandleRect::StateHidden);
                handle->setVisible(false);
            }
            continue;
        }
        for (int d = 0; d < record->handleStates.size() && d < roi->handleCount(); ++d) {
            SizeHandleRect* handle = roi->sizeHandles[std::size_t(d)];
            handle->setState(record->handleStates[d]);
            handle->setVisible(record->handleVisible[d]);
        }
    }
}

void RoiScene::restoreRadialState(const rk::RoiSceneState& state)
{
    radialMode = state.radialMode;
    radialAnchor = state.radialAnchor;
    radialOrigin = state.radialOrigin;
    removeLine(radialLineItem);
    if (state.hasRadialLine)
        showRadialLine(state.radialLine);
}
