// SPDX-License-Identifier: Apache-2.0
// What the ROI benchmarks share: ROI centres spread over an image, the bare scene's rectangle
// items, and a shown view that fits the whole image.
#ifndef BENCH_SUPPORT_ROISCENES_H
#define BENCH_SUPPORT_ROISCENES_H

#include "support/app.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointF>
#include <QSize>
#include <QSizeF>

#include <algorithm>
#include <memory>

namespace rkbench {

// Distance of the spread centres from the image's left and top edges.
constexpr int kRoiSpreadMargin = 50;

// Centre of ROI i, in image pixels, spread over an image of the given size.
inline QPointF spreadRoiCentre(int i, const QSize& image)
{
    return QPointF(kRoiSpreadMargin + (i * 37) % (image.width() - 2 * kRoiSpreadMargin),
                   kRoiSpreadMargin + (i * 53) % (image.height() - 2 * kRoiSpreadMargin));
}

// The bare scene's ROIs: n movable, selectable QGraphicsRectItems of roiSize centred on the
// spread centres of image, placed in scene coordinates by subtracting origin.
inline void addBareRois(QGraphicsScene& scene, int n, const QSize& image, const QSizeF& roiSize, const QPointF& origin)
{
    for (int i = 0; i < n; ++i) {
        auto* item =
            new QGraphicsRectItem(-roiSize.width() / 2, -roiSize.height() / 2, roiSize.width(), roiSize.height());
        item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
        scene.addItem(item);
        item->setPos(spreadRoiCentre(i, image) - origin);
    }
}

// An antialiased view of viewSize on the scene, shown and exposed so that a repaint draws,
// scaled so that the whole image fits.
inline std::unique_ptr<QGraphicsView> shownFittedView(QGraphicsScene* scene, const QSize& viewSize, const QSize& image)
{
    std::unique_ptr<QGraphicsView> view(new QGraphicsView(scene));
    view->setRenderHint(QPainter::Antialiasing);
    view->resize(viewSize);
    showExposed(view.get());
    const double scale = std::min(double(viewSize.width()) / image.width(), double(viewSize.height()) / image.height());
    view->setTransform(QTransform::fromScale(scale, scale));
    QCoreApplication::processEvents();
    return view;
}

} // namespace rkbench

#endif // BENCH_SUPPORT_ROISCENES_H
