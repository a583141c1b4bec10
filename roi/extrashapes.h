// SPDX-License-Identifier: Apache-2.0
// Widget-free arithmetic of the rotated rectangle, the ring and the polygon: which value lists
// fit their codes, their areas, and their values as returned on OK, kept inside the image.
#ifndef ROI_EXTRASHAPES_H
#define ROI_EXTRASHAPES_H

#include <rkdesigner/rkparaminfo.h>
#include <rkdesigner/rkroishape.h>

#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QVector>

namespace rk {

// The fewest vertices of a polygon, as the SDK's shape format says.
constexpr int kPolygonMinVertices = rkroi::kMinPolygonVertices;

// True when the shape is a rotated rectangle, ring or polygon whose values fit its code by the
// SDK's rule: enough values, a ring with 0 <= inner < outer, a polygon of an even number of
// values and at least three vertices.
bool extraShapeFits(const RoiShape& shape);

// Area in square pixels: w x h, pi (outer^2 - inner^2), the polygon's enclosed area.
double extraShapeArea(const RoiShape& shape);

// The polygon's vertices of a shape (pairs of values in order).
QVector<QPointF> polygonVertices(const RoiShape& shape);

// The values returned on OK, in image pixels. With a non-empty image size the shape is first
// kept inside the image [0, W] x [0, H]: a rotated rectangle keeps its centre (clamped into the
// image) and angle and shrinks both sides by one factor until its corners are inside; a ring
// keeps its centre and shrinks its outer radius to the nearest border (an inner radius that no
// longer fits becomes half the outer); a polygon's vertices are clamped one by one.
RoiShape rotatedRectShape(const QPointF& centre, const QSizeF& size, double angle, const QSize& image);
RoiShape ringShape(const QPointF& centre, double inner, double outer, const QSize& image);
RoiShape polygonShape(const QVector<QPointF>& vertices, const QSize& image);

} // namespace rk

#endif // ROI_EXTRASHAPES_H
