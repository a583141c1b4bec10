// SPDX-License-Identifier: Apache-2.0
#ifndef IMAGING_VIEWMATH_H
#define IMAGING_VIEWMATH_H

// Widget-free arithmetic of the image viewer: zoom steps, the fit factor, the image pixel
// under a point of the pixmap item, and the pixel read-out text.

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

namespace rk::viewmath {

// Angle delta of one standard wheel notch.
constexpr int kWheelNotch = 120;
// Scale factor per notch forward, and per notch back (deliberately not 1 / kZoomIn).
constexpr double kZoomIn = 1.1;
constexpr double kZoomOut = 0.9;

// Whole notches in a vertical angle delta, the remainder dropped (60 -> 0, -250 -> -2).
int wheelNotches(int angleDeltaY);

// Scale after turning the wheel by angleDeltaY from currentScale; unbounded.
double wheelScale(double currentScale, int angleDeltaY);

// Uniform scale that fits the whole image into the view: min(view h / image h, view w / image w).
// 1.0 when the image or the view has no area, so that a degenerate size never gives a
// zero or infinite transform.
double fitFactor(const QSize& viewSize, const QSize& imageSize);

// Image pixel under a point in the coordinates of a pixmap item whose offset centres the
// image on the item's origin. The result may lie outside the image.
QPoint itemPointToPixel(const QPointF& itemPoint, const QSize& imageSize);

// Rounding to whole pixels with halves going up (-0.5 -> 0, 0.5 -> 1), as Qt 5's qRound did.
// Qt 6 rounds halves away from zero (-0.5 -> -1), which would move a shape or a pointer on the
// negative side of the scene's origin by a pixel; the geometry rounds through these instead.
int roundHalfUp(double value);
QPoint roundedPoint(const QPointF& point);
// Corners rounded, the bottom-right one exclusive, as QRectF::toRect() did under Qt 5.
QRect roundedRect(const QRectF& rect);

// Whether pos lies inside an image of the given size.
bool pixelInImage(const QPoint& pos, const QSize& imageSize);

// "Position:[x, y]  Color(RGB):[r, g, b] (HSV):[h/2, s, v]", hue halved to 0..179
// (a colourless pixel, hue -1, shows 0).
QString readoutText(const QPoint& pos, const QColor& color);

// Read-out for a position outside the image, and for a viewer that holds no image.
QString outOfImageText();
QString noImageText();

} // namespace rk::viewmath

#endif // IMAGING_VIEWMATH_H
