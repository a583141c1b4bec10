// SPDX-License-Identifier: Apache-2.0
#include "imaging/maskoverlayitem.h"

#include <QPainter>
#include <QVector>

namespace rk {

MaskOverlayItem::MaskOverlayItem(QGraphicsItem* parent) : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void MaskOverlayItem::setMask(const cv::Mat& mask, const QColor& colour)
{
    prepareGeometryChange();
    if (mask.empty() || mask.type() != CV_8UC1) {
        pixmap = QPixmap();
        shown = 0;
        update();
        return;
    }
    // The mask's bytes index a colour table: 0 clear, anything else the overlay colour. Qt turns
    // that into the pixmap in one table look-up per pixel.
    // (The image wraps the mask's bytes; nothing else shares it, so the table needs no copy.)
    QImage indexed(mask.data, mask.cols, mask.rows, int(mask.step), QImage::Format_Indexed8);
    QVector<QRgb> table(256, colour.rgba());
    table[0] = 0;
    indexed.setColorTable(table);
    pixmap = QPixmap::fromImage(indexed);
    shown = cv::countNonZero(mask);
    update();
}

QRectF MaskOverlayItem::boundingRect() const
{
    return pixmap.isNull() ? QRectF() : QRectF(-0.5, -0.5, pixmap.width(), pixmap.height());
}

void MaskOverlayItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!pixmap.isNull())
        painter->drawPixmap(QPointF(-0.5, -0.5), pixmap);
}

} // namespace rk
