// SPDX-License-Identifier: Apache-2.0
// Widget-free ROI arithmetic: resizing from a handle, keeping a centre inside the scene,
// clamping loaded shapes to the image, turning an item's rectangle into a RoiShape, and the
// order of returned ROI groups.
#ifndef ROI_ROIGEOMETRY_H
#define ROI_ROIGEOMETRY_H

#include "roi/roishapes.h"

#include <rkdesigner/rkparaminfo.h>

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// Handle directions, clockwise from the top-left corner; NoHandle marks "no handle".
enum class HandleDirection : int {
    LeftTop = 0,
    Top = 1,
    RightTop = 2,
    Right = 3,
    RightBottom = 4,
    Bottom = 5,
    LeftBottom = 6,
    Left = 7,
    NoHandle = 9
};
namespace rk {

constexpr int kHandleCount = 8;

// No ROI is kept smaller than this, in scene units (image pixels).
constexpr double kMinRoiSize = 20.0;

// New (width, height) of a shape of the given size and shape type, centred on its origin, after
// the handle `direction` is dragged to `localPoint` (item coordinates). A shape that is already
// below the minimum only comes back at the minimum; circles stay square.
QSizeF resizedFromHandle(const QSizeF& size, int direction, const QPointF& localPoint, RoiShapeType shapeType);

// A centre position that keeps a shape of itemSize inside sceneRect: positions outside the
// allowed area are clamped coordinate by coordinate. A shape larger than the scene is held at
// the area's left/top edge.
QPointF clampCentreToScene(const QPointF& proposed, const QRectF& sceneRect, const QSizeF& itemSize);

// Two points closer than this in both coordinates are the same point.
constexpr double kSamePointTolerance = 1e-12;
bool samePoint(const QPointF& a, const QPointF& b);

// Area of a shape's bounding size, truncated to whole square pixels; compares the two ROIs of
// a radial pair.
qint64 truncatedArea(const QSizeF& size);

// True for the shape types the editor draws: rectangle, circle, ellipse, rotated rectangle, ring
// and polygon.
bool roiShapeKnown(const RoiShape& shape);
// True when the shape has the values its type needs (the SDK's fit rule, leaving aside what the
// values are): enough of them, an even polygon list of at least three vertices, a ring with
// 0 <= inner < outer.
bool roiShapeComplete(const RoiShape& shape);

// Largest magnitude, in pixels, of a centre coordinate or size that a loaded shape may have.
constexpr double kMaxRoiMagnitude = rkroi::kMaxCoordinate;

// True when a shape can be made into an item: it fits its type as the SDK's rule says (known
// type, complete, every value finite and those it uses within kMaxRoiMagnitude).
bool roiShapeLoadable(const RoiShape& shape);

// A loaded group cut to its first shape, with sizes larger than the image (columns x rows)
// reduced as the loader does: widths above W become W/2, heights above H become H/2, a radius
// above min(W, H) becomes min(W, H)/2. An empty group stays empty.
QList<RoiShape> clampGroupToImage(const QList<RoiShape>& group, int imageWidth, int imageHeight);
// The same reduction of one shape; a shape that needs none comes back sharing its values.
RoiShape clampShapeToImage(const RoiShape& shape, int imageWidth, int imageHeight);

// The RoiShape that stores a ROI item: the item's shape type, its bounding rectangle in scene
// coordinates and the image's half sizes (scene origin = image centre). With a non-empty
// imageSize the rectangle is first brought inside the image (an edge past the left or top border
// is moved onto it, a rectangle past the right or bottom border is shifted back, whatever still
// sticks out is cut; circles stay square inside that rectangle) and then the size limit applies
// (rectangles and ellipses larger than half the image in either direction cover the whole image,
// circles larger than half the smaller side become the largest centred circle). The centre is that
// of the final rectangle. An unknown shape type gives a shape of type -1 with no values.
RoiShape roiShapeFromRect(RoiShapeType shapeType, const QRectF& sceneRect, double imageHalfWidth,
                          double imageHalfHeight, const QSize& imageSize);

} // namespace rk

// Ordering of returned groups, by their first shapes: mixed types and circles by value 2,
// two rectangles or two ellipses by the smaller of values 2 and 3; rotated rectangles, rings and
// polygons after all others, among themselves by area.
bool roiGroupLess(const QList<RoiShape>& a, const QList<RoiShape>& b);

namespace rk {

// Sorts groups with roiGroupLess. A stable merge sort is used because roiGroupLess is not a
// strict weak order across types, which std::sort may not be given.
void sortRoiGroups(QList<QList<RoiShape>>& groups);

} // namespace rk

#endif // ROI_ROIGEOMETRY_H
