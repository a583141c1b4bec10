// SPDX-License-Identifier: Apache-2.0
// The measuring line of the line profile as a vector item above the image: a cosmetic line (the
// same width at every zoom), two end handles that adjust it, and marks at the edges found on it.
// Its coordinates are image pixels (see vieweroverlay.h).
#ifndef IMAGING_LINEPROFILEITEM_H
#define IMAGING_LINEPROFILEITEM_H

#include "imaging/lineprofile.h"

#include <QGraphicsObject>
#include <QLineF>

class QGraphicsLineItem;
class QGraphicsRectItem;

namespace rk {

class LineProfileItem : public QGraphicsObject {
    Q_OBJECT
public:
    enum { Type = UserType + 40 };
    explicit LineProfileItem(QGraphicsItem* parent = nullptr);

    void setLine(const QLineF& line);
    QLineF line() const { return shown; }
    // Marks at the rising and falling edges; an edge not found has no mark.
    void setEdges(const ProfileEdge& rising, const ProfileEdge& falling);

    // The end handles, which the user drags to adjust the line.
    QGraphicsItem* startHandle() const;
    QGraphicsItem* endHandle() const;

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    // The user moved an end handle.
    void lineEdited(QLineF line);

private:
    void handleMoved();

    QLineF shown;
    QGraphicsLineItem* stroke = nullptr;
    QGraphicsRectItem* handles[2] = {nullptr, nullptr};
    QGraphicsRectItem* marks[2] = {nullptr, nullptr};
    bool placing = false;
};

} // namespace rk

#endif // IMAGING_LINEPROFILEITEM_H
