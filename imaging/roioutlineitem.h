// SPDX-License-Identifier: Apache-2.0
// The shapes of an algorithm's ROI inputs drawn as outlines above the viewer's image, so that the
// engineer sees where it looks before running: every shape type, a cosmetic pen in the ROI
// colour, nothing written into the image. Coordinates are ROI values (see vieweroverlay.h).
#ifndef IMAGING_ROIOUTLINEITEM_H
#define IMAGING_ROIOUTLINEITEM_H

#include <rkdesigner/rkparaminfo.h>

#include <QColor>
#include <QGraphicsObject>
#include <QPainterPath>

namespace rk {

// The outline of one shape; empty for a shape that does not fit its type.
QPainterPath roiShapePath(const RoiShape& shape);

class RoiOutlineItem : public QGraphicsObject {
    Q_OBJECT
public:
    enum { Type = UserType + 41 };
    explicit RoiOutlineItem(QGraphicsItem* parent = nullptr);

    // Every shape of every group; shapes that do not fit are left out.
    void setShapes(const QList<RoiShape>& shapes);
    void setColour(const QColor& colour);
    QPainterPath outline() const { return path; }
    int shownShapes() const { return shown; }

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QPainterPath path;
    QColor colour = Qt::green;
    int shown = 0;
};

} // namespace rk

#endif // IMAGING_ROIOUTLINEITEM_H
