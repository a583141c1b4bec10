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

rk::RoiItemState itemState(const RoiScene& scene, GraphicsItem* item, const RoiEntry* entry)
{
    rk::RoiItemState s;
    s.item = item;
    if (entry) {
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

// Whether a record equals what itemState would make of the item now, without making it.
bool stillHolds(const rk::RoiItemState& s, const RoiScene& scene, GraphicsItem* item, const RoiEntry* entry)
{
    if (!item || s.item != item || s.hasEntry != (entry != nullptr))
        return false;
    if (entry && (s.entryPixelRect != entry->pixelRect || s.entryState != entry->state))
        return false;
    if (s.inScene != (item->scene() == &scene) || s.shapeType != item->shapeType || s.pos != item->pos() ||
        s.rotation != item->rotation() || s.z != item->zValue() || s.flags != item->flags() ||
        s.locked != item->locked || s.bound != item->bound || s.selected != item->isSelected() ||
        s.transform != item->transform() || s.shapeValues != item->shapeValues())
        return false;
    const std::vector<SizeHandleRect*>& handles = item->sizeHandles.existing();
    if (std::size_t(s.handleStates.size()) != handles.size())
        return false;
    for (std::size_t d = 0; d < handles.size(); ++d)
        if (s.handleStates[int(d)] != handles[d]->state || s.handleVisible[int(d)] != handles[d]->isVisible())
            return false;
    return true;
}

} // namespace

rk::RoiSceneState RoiScene::captureState(const rk::RoiSceneState* previous) const
{
    rk::RoiSceneState state;
    state.stacking = roiStacking();
    const std::set<GraphicsItem*>& onScene = roiItems();
    state.items.reserve(std::max(onScene.size(), std::size_t(roiEntries.size())));

    // The ROIs on the scene, the entries and the previous records are all ordered by address:
    // walk them side by side, each ROI once.
    const std::less<const GraphicsItem*> before;
    auto roi = onScene.begin();
    auto entry = roiEntries.constBegin();
    std::size_t known = 0;
    const std::size_t knownCount = previous ? previous->items.size() : 0;
    while (roi != onScene.end() || entry != roiEntries.constEnd()) {
        GraphicsItem* key;
        if (entry == roiEntries.constEnd() || (roi != onScene.end() && before(*roi, entry.key())))
            key = *roi;
        else
            key = entry.key();
        if (roi != onScene.end() && *roi == key)
            ++roi;
        const RoiEntry* keyEntry = nullptr;
        if (entry != roiEntries.constEnd() && entry.key() == key) {
            keyEntry = &entry.value();
            ++entry;
        }
        while (known < knownCount && before(previous->items[known]->item, key))
            ++known;
        if (known < knownCount && stillHolds(*previous->items[known], *this, key, keyEntry))
            state.items.push_back(previous->items[known]); // unchanged: shared, not copied
        else
            state.items.push_back(std::make_shared<const rk::RoiItemState>(itemState(*this, key, keyEntry)));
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
    retiredRois.insert(roi);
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
    // Both lists are ordered by address.
    const std::less<const GraphicsItem*> before;
    std::vector<GraphicsItem*> leaving;
    auto record = state.items.begin();
    for (GraphicsItem* roi : roiItems()) {
        while (record != state.items.end() && before((*record)->item, roi))
            ++record;
        if (record == state.items.end() || (*record)->item != roi || !(*record)->inScene)
            leaving.push_back(roi);
    }
    for (GraphicsItem* roi : leaving)
        retireRoi(roi);
    for (const auto& r : state.items) {
        GraphicsItem* roi = r->item;
        if (roi && r->inScene && roi->scene() != this) {
            retiredRois.remove(roi);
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
    if (roiStacking() == state.stacking)
        return;
    for (std::size_t i = state.stacking.size(); i-- > 1;)
        state.stacking[i - 1]->stackBefore(state.stacking[i]);
    roiStackingChanged();
}

void RoiScene::restoreEntries(const rk::RoiSceneState& state)
{
    // The same ROIs with entries (the usual case) are set in place; otherwise the map is rebuilt.
    auto entry = roiEntries.begin();
    bool sameKeys = true;
    for (const auto& record : state.items) {
        if (!record->hasEntry)
            continue;
        if (entry == roiEntries.end() || entry.key() != record->item) {
            sameKeys = false;
            break;
        }
        entry->pixelRect = record->entryPixelRect;
        entry->state = record->entryState;
        ++entry;
    }
    if (sameKeys && entry == roiEntries.end())
        return;
    roiEntries.clear();
    for (const auto& record : state.items)
        if (record->hasEntry) {
            RoiEntry& e = roiEntries[record->item];
            e.pixelRect = record->entryPixelRect;
            e.state = record->entryState;
        }
}

void RoiScene::restoreSelectionAndHandles(const rk::RoiSceneState& state)
{
    // Selection moves the handles, so the handles' own states are put back after it. Only the
    // items whose selection differs change it.
    int keptSelected = 0;
    for (const auto& record : state.items) {
        GraphicsItem* roi = record->item;
        if (!roi || !record->inScene)
            continue;
        if (roi->isSelected() != record->selected)
            roi->setSelected(record->selected);
        keptSelected += record->selected ? 1 : 0;
    }
    // Anything else still selected (an item the state does not hold) is deselected.
    const QList<QGraphicsItem*> selected = selectedItems();
    if (selected.size() != keptSelected)
        for (QGraphicsItem* i : selected) {
            auto* roi = qgraphicsitem_cast<GraphicsItem*>(i);
            const rk::RoiItemState* s = roi ? state.find(roi) : nullptr;
            if (!s || !s->selected || !s->inScene)
                i->setSelected(false);
        }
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
