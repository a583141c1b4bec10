// SPDX-License-Identifier: Apache-2.0
#include "imaging/lineprofileitem.h"

#include <QBrush>
#include <QCursor>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QPen>

#include <functional>

namespace rk {
namespace {

constexpr double kHandleSize = 9;  // screen pixels: handles ignore the view's zoom
constexpr double kMarkSize = 7;    // screen pixels
constexpr double kStrokeWidth = 2; // screen pixels (cosmetic pen)
const QColor kLineColour(255, 200, 0);
const QColor kRisingColour(0, 200, 0);
const QColor kFallingColour(230, 40, 40);

// A square of a fixed screen size centred on its position.
class ScreenSquare : public QGraphicsRectItem {
public:
    ScreenSquare(double size, const QColor& colour, QGraphicsItem* parent)
        : QGraphicsRectItem(-size / 2, -size / 2, size, size, parent)
    {
        setFlag(ItemIgnoresTransformations);
        setPen(QPen(Qt::black, 0));
        setBrush(colour);
    }
};

// An end handle that tells its line when the user drags it.
class EndHandle : public ScreenSquare {
public:
    EndHandle(LineProfileItem* line, std::function<void()> moved)
        : ScreenSquare(kHandleSize, kLineColour, line), onMoved(std::move(moved))
    {
        setFlag(ItemIsMovable);
        setFlag(ItemSendsGeometryChanges);
        setCursor(Qt::SizeAllCursor);
        setZValue(2);
    }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override
    {
        if (change == ItemPositionHasChanged && onMoved)
            onMoved();
        return QGraphicsRectItem::itemChange(change, value);
    }

private:
    std::function<void()> onMoved;
};

} // namespace

LineProfileItem::LineProfileItem(QGraphicsItem* parent) : QGraphicsObject(parent)
{
    setFlag(ItemHasNoContents);
    stroke = new QGraphicsLineItem(this);
    QPen pen(kLineColour, kStrokeWidth);
    pen.setCosmetic(true);
    stroke->setPen(pen);
    for (QGraphicsRectItem*& h : handles)
        h = new EndHandle(this, [this] { handleMoved(); });
    marks[0] = new ScreenSquare(kMarkSize, kRisingColour, this);
    marks[1] = new ScreenSquare(kMarkSize, kFallingColour, this);
    for (QGraphicsRectItem* m : marks) {
        m->setZValue(1);
        m->hide();
    }
}

void LineProfileItem::setLine(const QLineF& line)
{
    shown = line;
    placing = true;
    stroke->setLine(line);
    handles[0]->setPos(line.p1());
    handles[1]->setPos(line.p2());
    placing = false;
}

void LineProfileItem::setEdges(const ProfileEdge& rising, const ProfileEdge& falling)
{
    const ProfileEdge* edges[2] = {&rising, &falling};
    for (int i = 0; i < 2; ++i) {
        marks[i]->setVisible(edges[i]->found);
        marks[i]->setPos(edges[i]->point);
    }
}

QGraphicsItem* LineProfileItem::startHandle() const { return handles[0]; }

QGraphicsItem* LineProfileItem::endHandle() const { return handles[1]; }

QRectF LineProfileItem::boundingRect() const { return QRectF(); }

void LineProfileItem::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

void LineProfileItem::handleMoved()
{
    if (placing)
        return;
    shown = QLineF(handles[0]->pos(), handles[1]->pos());
    stroke->setLine(shown);
    emit lineEdited(shown);
}

} // namespace rk
