// SPDX-License-Identifier: Apache-2.0
// Widget-free arithmetic of the radial pair: the direction angle between two points, the
// projection of the mouse onto the line through both centres, and the end points of the radial
// line clipped to the scene rectangle.
#ifndef ROI_RADIALMATH_H
#define ROI_RADIALMATH_H

#include <QLine>
#include <QPointF>
#include <QRectF>

// Direction of the vector from -> to in degrees, [0, 360), counter-clockwise with y pointing up
// (screen y grows downward).
float directionAngle(const QPointF& from, const QPointF& to);

namespace rk {

// The mouse position moved onto the straight line through anchor (A) and origin (C), and then
// clamped into sceneRect coordinate by coordinate.
QPointF radialConstrain(const QPointF& anchor, const QPointF& origin, const QPointF& mouse, const QRectF& sceneRect);

// End points (integer) of the line through the rounded anchor and the origin, clipped to the
// scene rectangle. A vertical pair gives a vertical line across the scene; coinciding centres
// give no line (false).
bool radialLineEnds(const QPointF& anchor, const QPointF& origin, const QRectF& sceneRect, QLine* line);

} // namespace rk

#endif // ROI_RADIALMATH_H
