// SPDX-License-Identifier: Apache-2.0
// A mask shown as a translucent colour above the viewer's image (the pixels a threshold picks):
// an item of its own, never written into the image, following zoom and pan as a child of the
// image's item.
#ifndef IMAGING_MASKOVERLAYITEM_H
#define IMAGING_MASKOVERLAYITEM_H

#include <QColor>
#include <QGraphicsObject>
#include <QImage>
#include <QVector>

#include <opencv2/core.hpp>

namespace rk {

class MaskOverlayItem : public QGraphicsObject {
    Q_OBJECT
public:
    enum { Type = UserType + 42 };
    explicit MaskOverlayItem(QGraphicsItem* parent = nullptr);

    // Shows where an 8-bit mask is not 0 in the colour (its alpha included); the item's own
    // coordinates are image pixels with (0, 0) the first pixel's centre, as placeOnImage gives.
    // The mask is kept (shared) and drawn at the view's resolution, so a zoomed-out 20 MP mask
    // costs what the view shows, not its size.
    void setMask(const cv::Mat& mask, const QColor& colour);
    // The pixels the overlay shows.
    int shownPixels() const { return shown; }

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    cv::Mat mask; // shared with the caller's matrix, read only
    QVector<QRgb> colourTable;
    int shown = 0;
};

} // namespace rk

#endif // IMAGING_MASKOVERLAYITEM_H
