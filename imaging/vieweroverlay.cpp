// SPDX-License-Identifier: Apache-2.0
#include "imaging/vieweroverlay.h"

#include "imaging/rkimgviewer.h"

#include <QGraphicsPixmapItem>

namespace rk {
namespace {

// The image item's offset puts the image's centre at its origin; pixel centres lie half a pixel
// inside the image's corner.
QPointF pixelOrigin(const rkImgViewer* viewer)
{
    return QPointF(-viewer->imageSize.width() * 0.5 + 0.5, -viewer->imageSize.height() * 0.5 + 0.5);
}

} // namespace

bool placeOnImage(rkImgViewer* viewer, QGraphicsItem* item, OverlayOrigin origin)
{
    if (!viewer || !viewer->pixmapItem || !item)
        return false;
    if (item->parentItem() != viewer->pixmapItem)
        item->setParentItem(viewer->pixmapItem);
    // The ROI editor maps value v to scene v - (size / 2, in whole pixels) over an image centred
    // at the origin, as the viewer's image item is.
    const QSize size = viewer->imageSize;
    item->setPos(origin == OverlayOrigin::PixelCentres ? pixelOrigin(viewer)
                                                       : QPointF(-(size.width() / 2), -(size.height() / 2)));
    return true;
}

QPointF imagePointAt(const rkImgViewer* viewer, const QPointF& viewportPoint)
{
    if (!viewer->pixmapItem)
        return QPointF();
    const QPointF scenePoint = viewer->mapToScene(viewportPoint.toPoint());
    return viewer->pixmapItem->mapFromScene(scenePoint) - pixelOrigin(viewer);
}

} // namespace rk
