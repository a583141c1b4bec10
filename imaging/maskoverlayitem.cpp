// SPDX-License-Identifier: Apache-2.0
#include "imaging/maskoverlayitem.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QVector>

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace rk {

MaskOverlayItem::MaskOverlayItem(QGraphicsItem* parent) : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    // paint() converts only the part of the mask that is exposed, at the size it is drawn.
    setFlag(ItemUsesExtendedStyleOption);
}

void MaskOverlayItem::setMask(const cv::Mat& newMask, const QColor& newColour)
{
    prepareGeometryChange();
    if (newMask.empty() || newMask.type() != CV_8UC1) {
        mask = cv::Mat();
        shown = 0;
    } else {
        mask = newMask;
        shown = cv::countNonZero(mask);
    }
    // Mask values index a colour table: 0 clear, 255 the overlay colour, values between (from
    // shrinking a zoomed-out part) in proportion.
    colourTable.resize(256);
    for (int v = 0; v < 256; ++v)
        colourTable[v] = qRgba(newColour.red(), newColour.green(), newColour.blue(), newColour.alpha() * v / 255);
    update();
}

QRectF MaskOverlayItem::boundingRect() const
{
    return mask.empty() ? QRectF() : QRectF(-0.5, -0.5, mask.cols, mask.rows);
}

void MaskOverlayItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    if (mask.empty())
        return;
    // The exposed part in mask pixels, and the device size it covers.
    const QRectF exposed = option->exposedRect.intersected(boundingRect()).translated(0.5, 0.5);
    const QRect part = exposed.toAlignedRect().intersected(QRect(0, 0, mask.cols, mask.rows));
    if (part.isEmpty())
        return;
    const QTransform& world = painter->worldTransform();
    const double scaleX = std::hypot(world.m11(), world.m12());
    const double scaleY = std::hypot(world.m21(), world.m22());
    const cv::Mat source = mask(cv::Rect(part.x(), part.y(), part.width(), part.height()));
    cv::Mat drawn = source;
    const cv::Size device(std::max(1, int(std::ceil(part.width() * scaleX))),
                          std::max(1, int(std::ceil(part.height() * scaleY))));
    if (device.width < part.width() || device.height < part.height())
        cv::resize(source, drawn, device, 0, 0, cv::INTER_AREA);
    else if (!source.isContinuous())
        drawn = source.clone();
    QImage image(drawn.data, drawn.cols, drawn.rows, int(drawn.step), QImage::Format_Indexed8);
    image.setColorTable(colourTable);
    painter->drawImage(QRectF(part.x() - 0.5, part.y() - 0.5, part.width(), part.height()), image);
}

} // namespace rk
