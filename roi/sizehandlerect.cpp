// SPDX-License-Identifier: Apache-2.0
#include "roi/sizehandlerect.h"

#include "roi/graphicsitems.h"

#include <QBrush>
#include <QPainter>

SizeHandleRect::SizeHandleRect(QGraphicsItem* parent, int direction_, GraphicsItem* owner_)
    : QGraphicsRectItem(0, 0, rk::kHandleSize, rk::kHandleSize, parent), direction(direction_), owner(owner_)
{
    setVisible(false);
}

SizeHandleRect::~SizeHandleRect() = default;

void SizeHandleRect::setState(int s)
{
    if (s == state)
        return;
    if (s == StateHidden)
        setVisible(false);
    else if (s == StateShown || s == StateEditing)
        setVisible(true);
    state = s;
    if (owner)
        owner->sizeHandles.noteState(direction, s);
}

QVariant SizeHandleRect::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemVisibleHasChanged && owner)
        owner->sizeHandles.noteVisible(direction, value.toBool());
    return QGraphicsRectItem::itemChange(change, value);
}

void SizeHandleRect::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(QColor("limegreen"), Qt::SolidPattern));
    const QRectF r = rect();
    if (round)
        painter->drawEllipse(r);
    else
        painter->drawRects(&r, 1);
}
