// SPDX-License-Identifier: Apache-2.0
// The small square (or dot) through which a ROI item is resized or turned; one per direction,
// child of its item.
#ifndef ROI_SIZEHANDLERECT_H
#define ROI_SIZEHANDLERECT_H

#include <QGraphicsRectItem>

class GraphicsItem;

namespace rk {

// Side of a handle's square, in item units.
constexpr double kHandleSize = 10.0;

} // namespace rk

class SizeHandleRect : public QGraphicsRectItem {
public:
    enum { Type = UserType + 2 };
    // Visibility states: 0 hidden, 1 or 2 shown (the editor uses 0 and 2).
    enum { StateHidden = 0, StateShown = 1, StateEditing = 2 };

    SizeHandleRect(QGraphicsItem* parent, int direction, GraphicsItem* owner);
    ~SizeHandleRect() override;

    int type() const override { return Type; }
    // Set the state through here: the owner keeps a copy of every handle's state.
    void setState(int s);
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    int direction;
    GraphicsItem* owner;
    int state = StateHidden;
    // Drawn as a dot (a rotation handle) instead of a square.
    bool round = false;

protected:
    // Tells the owner when the handle is shown or hidden (directly or with its item).
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
};

#endif // ROI_SIZEHANDLERECT_H
