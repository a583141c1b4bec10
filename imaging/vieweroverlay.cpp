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

bool placeOnImage(rkImgViewer* viewer, QGraphicsItem* item)
{
    if (!viewer || !viewer->pixmapItem || !item)
        return false;
    if (item->parentItem() != viewer->pixmapItem)
        item->setParentItem(viewer->pixmapItem);
    item->setPos(pixelOrigin(viewer));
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
