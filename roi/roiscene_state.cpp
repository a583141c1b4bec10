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
    // As the handles report them: shared with the item's own copy, not read handle by handle.
    s.handleStates = item->sizeHandles.states();
    s.handleVisible = item->sizeHandles.visibility();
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
    return s.handleStates == item->sizeHandles.states() && s.handleVisible == item->sizeHandles.visibility();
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

namespace {

// For each record of state, the record of the same item in current (null where current has none,
// or without current). Both lists are ordered by address.
std::vector<const rk::RoiItemState*> pairedRecords(const rk::RoiSceneState& state, const rk::RoiSceneState* current)
{
    std::vector<const rk::RoiItemState*> paired(state.items.size(), nullptr);
    if (!current)
        return paired;
    const std::less<const GraphicsItem*> before;
    auto c = current->items.begin();
    for (std::size_t i = 0; i < state.items.size(); ++i) {
        const GraphicsItem* item = state.items[i]->item;
        while (c != current->items.end() && before((*c)->item, item))
            ++c;
        if (c != current->items.end() && (*c)->item == item)
            paired[i] = c->get();
    }
    return paired;
}

} // namespace

void RoiScene::restoreState(const rk::RoiSceneState& state, const rk::RoiSceneState* current)
{
    const std::vector<const rk::RoiItemState*> now = pairedRecords(state, current);
    // With the current state known and holding the same items, the ROIs on the scene and the
    // entries need no walk where every record agrees with it on them.
    bool sameItems = current && current->items.size() == state.items.size();
    bool sameMembership = sameItems;
    bool sameEntries = sameItems;
    for (std::size_t i = 0; sameItems && i < now.size(); ++i) {
        const rk::RoiItemState* c = now[i];
        const rk::RoiItemState& s = *state.items[i];
        if (!c) {
            sameItems = sameMembership = sameEntries = false;
            break;
        }
        sameMembership = sameMembership && c->inScene == s.inScene;
        sameEntries = sameEntries && c->hasEntry == s.hasEntry && c->entryPixelRect == s.entryPixelRect &&
                      c->entryState == s.entryState;
    }
    if (!sameMembership)
        restoreMembership(state);
    restoreGeometry(state, now);
    restoreStacking(state);
    if (!sameEntries)
        restoreEntries(state);
    restoreSelectionAndHandles(state, current != nullptr, now);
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

void RoiScene::restoreGeometry(const rk::RoiSceneState& state, const std::vector<const rk::RoiItemState*>& now)
{
    // The stored positions are put back as they were, without the clamp of a geometry change.
    setPlacingExactly(true);
    for (std::size_t i = 0; i < state.items.size(); ++i) {
        const rk::RoiItemState& s = *state.items[i];
        const rk::RoiItemState* c = now[i]; // what the item holds now, when known
        GraphicsItem* roi = s.item;
        if (!roi || c == &s)
            continue; // the same record: nothing of the item differs
        // Only what differs is set: after a change of a few ROIs most are already in place.
        roi->shapeType = s.shapeType;
        if (c ? c->shapeValues != s.shapeValues : roi->shapeValues() != s.shapeValues)
            roi->setShapeValues(s.shapeValues);
        if ((c ? c->z : roi->zValue()) != s.z)
            roi->setZValue(s.z);
        if ((c ? c->rotation : roi->rotation()) != s.rotation)
            roi->setRotation(s.rotation);
        if (c ? c->transform != s.transform : roi->transform() != s.transform)
            roi->setTransform(s.transform);
        if ((c ? c->pos : roi->pos()) != s.pos)
            roi->setPos(s.pos);
        if ((c ? c->flags : roi->flags()) != s.flags)
            roi->setFlags(s.flags);
        roi->locked = s.locked;
        roi->bound = s.bound;
    }
    setPlacingExactly(false);
}

void RoiScene::restoreStacking(const rk::RoiSceneState& state)
{
    if (roiStacking() == state.stacking)
        return;
    for (std::size_t i = state.stacking.size(); i-- > 1;)
        state.stacking[i - 1]->stackBefore(state.stacking[i]);
    roiRestacked();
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

void RoiScene::restoreSelectionAndHandles(const rk::RoiSceneState& state, bool currentKnown,
                                          const std::vector<const rk::RoiItemState*>& now)
{
    // Selection moves the handles, so the handles' own states are put back after it. Only the
    // items whose selection differs change it.
    int keptSelected = 0;
    std::vector<bool> reselected(state.items.size(), false);
    for (std::size_t i = 0; i < state.items.size(); ++i) {
        const rk::RoiItemState& record = *state.items[i];
        GraphicsItem* roi = record.item;
        if (!roi || !record.inScene)
            continue;
        if ((now[i] ? now[i]->selected : roi->isSelected()) != record.selected) {
            roi->setSelected(record.selected);
            reselected[i] = true;
        }
        keptSelected += record.selected ? 1 : 0;
    }
    // Anything else still selected (an item the state does not hold) is deselected. With the
    // current state known, the only selectable items, the ROIs, have all been set above: those
    // the state does not hold on the scene have left it.
    if (!currentKnown) {
        const QList<QGraphicsItem*> selected = selectedItems();
        if (selected.size() != keptSelected)
            for (QGraphicsItem* i : selected) {
                auto* roi = qgraphicsitem_cast<GraphicsItem*>(i);
                const rk::RoiItemState* s = roi ? state.find(roi) : nullptr;
                if (!s || !s->selected || !s->inScene)
                    i->setSelected(false);
            }
    }
    for (std::size_t i = 0; i < state.items.size(); ++i) {
        const rk::RoiItemState& record = *state.items[i];
        GraphicsItem* roi = record.item;
        if (!roi)
            continue;
        const rk::RoiItemState* c = now[i];
        if (c && !reselected[i] && c->handleStates == record.handleStates && c->handleVisible == record.handleVisible)
            continue; // the handles are as the state holds them
        if (record.handleStates.isEmpty()) {
            for (SizeHandleRect* handle : roi->sizeHandles.existing()) {
                handle->setState(SizeHandleRect::StateHidden);
                handle->setVisible(false);
            }
            continue;
        }
        for (int d = 0; d < record.handleStates.size() && d < roi->handleCount(); ++d) {
            SizeHandleRect* handle = roi->sizeHandles[std::size_t(d)];
            handle->setState(record.handleStates[d]);
            handle->setVisible(record.handleVisible[d]);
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
