// SPDX-License-Identifier: Apache-2.0
#include "imaging/lineprofiletool.h"

#include "imaging/lineprofileitem.h"
#include "imaging/mouseposition.h"
#include "imaging/rkimgviewer.h"
#include "imaging/vieweroverlay.h"

#include <QMouseEvent>

namespace rk {

LineProfileTool::LineProfileTool(rkImgViewer* view, QObject* parent) : QObject(parent), viewer(view)
{
    qRegisterMetaType<rk::LineProfile>();
}

LineProfileTool::~LineProfileTool() { removeItem(); }

LineProfileItem* LineProfileTool::item() const { return drawn; }

void LineProfileTool::activate()
{
    if (active)
        return;
    active = true;
    viewer->viewport()->installEventFilter(this);
}

void LineProfileTool::deactivate()
{
    if (!active)
        return;
    active = false;
    drawing = false;
    viewer->viewport()->removeEventFilter(this);
    removeItem();
    lineSet = false;
    current = QLineF();
    last = LineProfile();
}

void LineProfileTool::setImage(const cv::Mat& shown)
{
    image = shown;
    if (!active || !lineSet)
        return;
    // Clearing the viewer deletes its items; a new image gets the line back.
    showItem();
    update();
}

void LineProfileTool::setLine(const QLineF& line)
{
    current = line;
    lineSet = true;
    showItem();
    update();
}

bool LineProfileTool::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != viewer->viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        return mouse->button() == Qt::LeftButton && onPress(mousePosition(mouse));
    }
    case QEvent::MouseMove:
        if (!drawing)
            return false;
        onDrag(mousePosition(static_cast<QMouseEvent*>(event)));
        return true;
    case QEvent::MouseButtonRelease:
        if (!drawing)
            return false;
        drawing = false;
        return true;
    default:
        return false;
    }
}

bool LineProfileTool::onPress(const QPointF& at)
{
    if (!viewer->pixmapItem)
        return false;
    // A press on an end handle goes on to the scene, which drags the handle.
    QGraphicsItem* under = viewer->itemAt(at.toPoint());
    if (drawn && under && (under == drawn->startHandle() || under == drawn->endHandle()))
        return false;
    const QPointF start = imagePointAt(viewer, at);
    drawing = true;
    setLine(QLineF(start, start));
    return true;
}

void LineProfileTool::onDrag(const QPointF& at) { setLine(QLineF(current.p1(), imagePointAt(viewer, at))); }

void LineProfileTool::update()
{
    last = profileAlong(image, current);
    if (drawn)
        drawn->setEdges(last.rising, last.falling);
    emit profileChanged(last);
}

void LineProfileTool::showItem()
{
    if (!drawn && viewer->pixmapItem) {
        drawn = new LineProfileItem;
        connect(drawn, &LineProfileItem::lineEdited, this, [this](QLineF line) {
            current = line;
            update();
        });
    }
    if (!drawn)
        return;
    if (!placeOnImage(viewer, drawn)) {
        delete drawn;
        return;
    }
    drawn->setLine(current);
}

void LineProfileTool::removeItem()
{
    // The scene may have deleted the item already (the viewer was cleared); QPointer knows.
    delete drawn.data();
    drawn = nullptr;
}

} // namespace rk
