// SPDX-License-Identifier: Apache-2.0
#include "roi/roipaintcache.h"

#include <QPainter>

#include <cmath>

namespace rk {

namespace {

// Pictures larger than this many device pixels are not kept (a zoomed-in ROI is painted
// directly; few of them are on screen at a time).
constexpr int kMaxCachedPixels = 96 * 96;
// Room around the area for antialiased edges.
constexpr double kEdgeMargin = 2.0;

} // namespace

void RoiPaintCache::draw(QPainter* painter, const QRectF& area, const QVector<double>& look,
                         const std::function<void(QPainter*)>& paint)
{
    const QTransform world = painter->worldTransform();
    const QRect device =
        world.mapRect(area.adjusted(-kEdgeMargin, -kEdgeMargin, kEdgeMargin, kEdgeMargin)).toAlignedRect();
    if (world.type() > QTransform::TxScale || device.width() * device.height() > kMaxCachedPixels ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver || painter->opacity() < 1.0) {
        picture = QImage();
        key.clear();
        paint(painter);
        return;
    }
    // Whole-pixel device origin of the item and the fraction of a pixel it sits off it.
    const QPointF origin = world.map(QPointF(0, 0));
    const QPoint whole(int(std::floor(origin.x())), int(std::floor(origin.y())));
    const QPointF fraction = origin - QPointF(whole);

    QVector<double> wanted = look;
    wanted << world.m11() << world.m22() << fraction.x() << fraction.y() << double(painter->renderHints());
    if (wanted != key || picture.isNull()) {
        if (wanted != seen) {
            seen = wanted;
            picture = QImage();
            key.clear();
            paint(painter);
            return;
        }
        const QPoint topLeft = device.topLeft() - whole;
        picture = QImage(device.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHints(painter->renderHints());
        // The same transform as the device's, moved by whole pixels: the same pixels come out.
        p.setWorldTransform(world * QTransform::fromTranslate(-device.x(), -device.y()));
        paint(&p);
        p.end();
        key = wanted;
        offset = topLeft;
    }
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->drawImage(whole + offset, picture);
    painter->restore();
}

} // namespace rk
