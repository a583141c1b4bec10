// SPDX-License-Identifier: Apache-2.0
// Items drawn above a viewer's image in image pixel coordinates ((0, 0) the centre of the first
// pixel): they are children of the image's item, so they follow zoom and pan, and they never
// touch the image's pixels.
#ifndef IMAGING_VIEWEROVERLAY_H
#define IMAGING_VIEWEROVERLAY_H

#include <QPointF>

class QGraphicsItem;
class rkImgViewer;

namespace rk {

// Where (0, 0) of an overlay lies on the image: the centre of the first pixel (measurements,
// which sample pixels), or where the ROI editor puts ROI value (0, 0), so that ROI outlines
// fall where the editor draws them.
enum class OverlayOrigin { PixelCentres, RoiValues };

// Puts an item under the viewer's image item, placed so that its own coordinates are image
// pixels. False, and nothing changed, while the viewer shows no image. The scene owns the item
// from then on: clearing the viewer deletes it.
bool placeOnImage(rkImgViewer* viewer, QGraphicsItem* item, OverlayOrigin origin = OverlayOrigin::PixelCentres);

// The image pixel coordinates of a point of the viewer's widget (its viewport); meaningful only
// while the viewer shows an image.
QPointF imagePointAt(const rkImgViewer* viewer, const QPointF& viewportPoint);

} // namespace rk

#endif // IMAGING_VIEWEROVERLAY_H
