// SPDX-License-Identifier: Apache-2.0
#include "roi/roipaintcache.h"

#include <QCache>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace rk {

namespace {

// Pictures larger than this many device pixels are not kept (a zoomed-in ROI is painted
// directly; few of them are on screen at a time).
constexpr int kMaxCachedPixels = 96 * 96;
// Room around the area for antialiased edges.
constexpr double kEdgeMargin = 2.0;
// Zoomed out, a ROI's place within its device pixel is rounded to this fraction of a pixel, so
// that ROIs of one look share their pictures; the shift is at most half of it.
constexpr int kFractionSteps = 8;
// Device pixels that all shared pictures together may hold.
constexpr int kMaxSharedPixels = 1024 * 1024;

// A picture with the place of its top-left corner relative to the whole-pixel device origin of
// the item.
struct Picture {
    QImage image;
    QPoint offset;
};

// The pictures of ROIs painted zoomed out, by look, scale, rounded fraction and render hints.
// Painting happens on the GUI thread only.
QCache<QVector<double>, Picture>& sharedPictures()
{
    static QCache<QVector<double>, Picture> pictures(kMaxSharedPixels);
    return pictures;
}

// Paints `paint` into a new picture under `world` with the item's origin `fraction` of a pixel
// off the whole-pixel device origin.
Picture renderPicture(QPainter* painter, const QRectF& area, const QTransform& world, const QPointF& fraction,
                      const std::function<void(QPainter*)>& paint)
{
    const QTransform atFraction(world.m11(), 0, 0, world.m22(), fraction.x(), fraction.y());
    const QRect device =
        atFraction.mapRect(area.adjusted(-kEdgeMargin, -kEdgeMargin, kEdgeMargin, kEdgeMargin)).toAlignedRect();
    // As many pixels as the device has there (two a side on a high-density screen).
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    Picture picture{QImage(device.size() * ratio, QImage::Format_ARGB32_Premultiplied), device.topLeft()};
    picture.image.setDevicePixelRatio(ratio);
    picture.image.fill(Qt::transparent);
    QPainter p(&picture.image);
    p.setRenderHints(painter->renderHints());
    // The device's scale, moved by whole pixels: the same pixels come out as painted in place.
    p.setWorldTransform(atFraction * QTransform::fromTranslate(-device.x(), -device.y()));
    paint(&p);
    p.end();
    return picture;
}

void drawPicture(QPainter* painter, const QPoint& whole, const Picture& picture)
{
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->drawImage(whole + picture.offset, picture.image);
    painter->restore();
}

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
    QPointF fraction = origin - QPointF(whole);

    QVector<double> wanted;
    wanted.reserve(look.size() + 6);
    wanted << look << world.m11() << world.m22() << (painter->device() ? painter->device()->devicePixelRatioF() : 1.0);

    // Zoomed out (an image pixel smaller than a device pixel), many ROIs are on screen and a
    // zoom step shows each at a new scale: they share pictures instead of each painting itself,
    // placed to an eighth of a pixel, which cannot be told apart at that size.
    if (std::abs(world.m11()) < 1 && std::abs(world.m22()) < 1) {
        fraction = QPointF(std::round(fraction.x() * kFractionSteps), std::round(fraction.y() * kFractionSteps)) /
                   kFractionSteps;
        wanted << fraction.x() << fraction.y() << double(painter->renderHints());
        QCache<QVector<double>, Picture>& shared = sharedPictures();
        Picture* cached = shared.object(wanted);
        if (!cached) {
            cached = new Picture(renderPicture(painter, area, world, fraction, paint));
            const int cost = cached->image.width() * cached->image.height(); // in pixels of the picture
            const Picture kept = *cached;
            if (!shared.insert(wanted, cached, cost)) {
                drawPicture(painter, whole, kept); // larger than the whole store: drawn once
                return;
            }
        }
        drawPicture(painter, whole, *cached);
        return;
    }

    wanted << fraction.x() << fraction.y() << double(painter->renderHints());
    if (wanted != key || picture.isNull()) {
        if (wanted != seen) {
            seen = wanted;
            picture = QImage();
            key.clear();
            paint(painter);
            return;
        }
        const Picture made = renderPicture(painter, area, world, fraction, paint);
        picture = made.image;
        offset = made.offset;
        key = wanted;
    }
    drawPicture(painter, whole, Picture{picture, offset});
}

} // namespace rk
