// SPDX-License-Identifier: Apache-2.0
// The binding menu of the ROI scene and the radial pair: binding, unbinding, deleting and
// tying two ROIs radially through a right-click on a ROI, and the blue radial line.
#include "roi/roiscene.h"

#include "roi/graphicsitems.h"
#include "roi/radialmath.h"

#include <QGraphicsLineItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QMenu>
#include <QPen>

namespace {

constexpr double kRadialPenWidth = 2.0;
constexpr int kHandlesShown = SizeHandleRect::StateEditing;

qint64 areaOf(const GraphicsItem* item) { return rk::truncatedArea(item->boundingRect().size()); }

} // namespace

void RoiScene::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (contextMenuDisabled || !event)
        return;
    emit sgGestureStarting();
    GraphicsItem* roi = nullptr;
    const RoiEdit edit = runContextMenu(event, &roi);
    emit sgEdited(edit, roi);
}

RoiEdit RoiScene::runContextMenu(QGraphicsSceneContextMenuEvent* event, GraphicsItem** roiOut)
{
    const bool hadSelection = !selectedItems().isEmpty();
    const QPointF pixel(toPixel(event->scenePos()));

    auto it = roiEntries.begin();
    while (it != roiEntries.end() && !it.value().pixelRect.contains(pixel))
        ++it;
    if (it == roiEntries.end() || !it.key())
        return RoiEdit::MenuOpened;
    GraphicsItem* roi = it.key();
    *roiOut = roi;

    if (roiEntries.size() == 1 && it.value().state == RoiBindState::RadiusLocked) {
        it.value().state = RoiBindState::Bound; // the partner is gone: a lone radially locked ROI is simply bound
        radialMode = false;
    }
    bool smaller = false;
    // Rotated rectangles, rings and polygons take no part in a radial pair.
    if (roiEntries.size() == 2 && !rk::isExtraShape(roiEntries.firstKey()->shapeType) &&
        !rk::isExtraShape(roiEntries.lastKey()->shapeType)) {
        const int index = rk::smallerOfPair(areaOf(roiEntries.firstKey()), areaOf(roiEntries.lastKey()));
        smaller = roi == (index == 0 ? roiEntries.firstKey() : roiEntries.lastKey());
    }

    QMenu menu(qobject_cast<QWidget*>(parent()));
    for (const rk::BindMenuAction& a : rk::bindMenuActions(it.value().state, hadSelection, roi->bound, smaller)) {
        QAction* action = menu.addAction(tr(a.text));
        action->setObjectName(QString::fromLatin1(a.objectName));
    }
    QAction* chosen = menu.exec(event->screenPos());
    if (!chosen) {
        menu.clear();
        return RoiEdit::MenuOpened;
    }
    const QString name = chosen->objectName();
    const RoiEdit edit = menuEdit(name, it.value().state);
    applyMenuChoice(name, roi);
    QGraphicsScene::contextMenuEvent(event);
    menu.clear();
    update();
    return edit;
}

RoiEdit RoiScene::menuEdit(const QString& name, RoiBindState state)
{
    if (name == QLatin1String(rk::kDeleteAction))
        return RoiEdit::Delete;
    if (name == QLatin1String(rk::kCheckAction))
        return RoiEdit::Bind;
    if (name == QLatin1String(rk::kRadiusFixAction))
        return RoiEdit::RadialBind;
    if (name == QLatin1String(rk::kRadiusUnfixAction))
        return RoiEdit::RadialUnlock;
    if (name == QLatin1String(rk::kUnCheckAction))
        return state == RoiBindState::RadiusUnlocked ? RoiEdit::RemoveRadial : RoiEdit::Unbind;
    return RoiEdit::MenuOpened;
}

void RoiScene::makeEditable(GraphicsItem* roi)
{
    roi->setHandleState(kHandlesShown);
    roi->setEditable(true);
    roi->locked = false;
    roi->bound = false;
}

void RoiScene::makeFixed(GraphicsItem* roi)
{
    roi->setHandleState(SizeHandleRect::StateHidden);
    roi->setEditable(false);
    roi->locked = true;
    roi->bound = true;
}

void RoiScene::resetAllUnbound()
{
    for (auto it = roiEntries.begin(); it != roiEntries.end(); ++it) {
        if (it.key())
            makeEditable(it.key());
        it.value().state = RoiBindState::Unbound;
    }
}

void RoiScene::applyMenuChoice(const QString& name, GraphicsItem* roi)
{
    if (name == QLatin1String(rk::kDeleteAction)) {
        deleteSelectedRoi();
    } else if (name == QLatin1String(rk::kCheckAction)) {
        radialMode = false;
        if (!roi->bound) {
            makeFixed(roi);
            entryFor(roi).state = RoiBindState::Bound;
        }
        updateRadialLine();
    } else if (name == QLatin1String(rk::kRadiusFixAction)) {
        if (roiEntries.size() != 2)
            return;
        const QPointF p = roi->scenePos();
        for (auto it = roiEntries.begin(); it != roiEntries.end(); ++it) {
            GraphicsItem* item = it.key();
            if (rk::samePoint(item->scenePos(), p)) {
                item->locked = false;
                item->bound = false;
                item->setEditable(true);
                radialOrigin = p;
                radialMode = true;
                it.value().state = RoiBindState::RadiusUnlocked;
            } else {
                makeFixed(item);
                radialAnchor = item->scenePos();
                it.value().state = RoiBindState::Bound;
            }
            updateRadialLine();
        }
    } else if (name == QLatin1String(rk::kRadiusUnfixAction)) {
        radialMode = true;
        if (roi->locked || roi->bound) {
            radialOrigin = roi->scenePos();
            if (roiEntries.contains(roi)) {
                makeEditable(roi);
                roiEntries[roi].state = RoiBindState::RadiusUnlocked;
                updateRadialLine();
            }
        }
    } else if (name == QLatin1String(rk::kUnCheckAction)) {
        radialMode = false;
        const RoiBindState state = roiEntries.value(roi).state;
        if (roiEntries.contains(roi) &&
            (state == RoiBindState::RadiusUnlocked || state == RoiBindState::RadiusLocked)) {
            resetAllUnbound();
        } else if (roiEntries.contains(roi)) {
            bool partnerLocked = false;
            for (const RoiEntry& e : roiEntries)
                partnerLocked = partnerLocked || e.state == RoiBindState::RadiusLocked;
            const bool resetPair = roiEntries.size() == 2 && state == RoiBindState::Bound && partnerLocked;
            makeEditable(roi);
            roiEntries[roi].state = RoiBindState::Unbound;
            if (resetPair)
                resetAllUnbound();
        }
        updateRadialLine();
    }
}

void RoiScene::deleteSelectedRoi()
{
    radialMode = false;
    // The selected ROI is deleted, which need not be the one under the cursor.
    GraphicsItem* target = rk::singleSelectedRoi(this);
    if (target && !target->bound)
        removeRoi(target);
    if (roiEntries.size() <= 1) {
        if (roiEntries.size() == 1 && roiEntries.first().state == RoiBindState::RadiusLocked)
            roiEntries.first().state = RoiBindState::Bound;
        radialMode = false;
    }
    updateRadialLine();
}

void RoiScene::updateRadialLine()
{
    QLine line;
    removeLine(radialLineItem);
    if (radialMode && rk::radialLineEnds(radialAnchor, radialOrigin, sceneRect(), &line))
        showRadialLine(QLineF(line));
}

void RoiScene::showRadialLine(const QLineF& line)
{
    removeLine(radialLineItem);
    radialLineItem =
        addLine(line, QPen(QBrush(Qt::blue), kRadialPenWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
}
