// SPDX-License-Identifier: Apache-2.0
// A picture of one ROI as last painted on the device, reused while nothing that shapes it has
// changed: the same look (shape, size, colour, locked) under the same scale and the same
// fraction of a pixel. Repainting a scene of many small ROIs then copies pixels instead of
// stroking every outline and mark again. Zoomed out, ROIs of one look share their pictures.
#ifndef ROI_ROIPAINTCACHE_H
#define ROI_ROIPAINTCACHE_H

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QVector>

#include <functional>

class QPainter;

namespace rk {

class RoiPaintCache {
public:
    // Paints with `paint` in item coordinates, through the cached picture when the painter's
    // transform only scales and moves and the picture stays small; directly otherwise. A new
    // look or scale is painted directly once and cached from its second paint on, so that zoom
    // steps do not draw a picture per ROI that is used only once. Zoomed out (less than one
    // device pixel per unit) the picture comes from a store shared by all ROIs, made on first
    // need, with the ROI's place rounded to an eighth of a device pixel.
    // `area` holds everything paint may touch (item coordinates); `look` is every value, apart
    // from the transform, that the picture depends on.
    void draw(QPainter* painter, const QRectF& area, const QVector<double>& look,
              const std::function<void(QPainter*)>& paint);

private:
    QVector<double> key;  // look, scale, pixel ratio, fraction of a pixel and render hints
    QVector<double> seen; // the same of the last paint made without the picture
    QImage picture;
    QPoint offset; // of the picture's top-left from the whole-pixel device origin of the item
};

} // namespace rk

#endif // ROI_ROIPAINTCACHE_H
