// SPDX-License-Identifier: Apache-2.0
#include "imaging/viewmath.h"

#include <algorithm>
#include <cmath>

namespace rk::viewmath {

int wheelNotches(int angleDeltaY)
{
    return angleDeltaY / kWheelNotch; // integer division truncates toward zero
}

double wheelScale(double currentScale, int angleDeltaY)
{
    const int n = wheelNotches(angleDeltaY);
    // Notches compound: a delta of 240 from scale 1.0 gives 1.1 * 1.1 = 1.21.
    if (n > 0)
        return currentScale * std::pow(kZoomIn, n);
    // The count is negated to keep the exponent positive; -240 from 1.0 gives 0.81.
    if (n < 0)
        return currentScale * std::pow(kZoomOut, -n);
    return currentScale;
}

double fitFactor(const QSize& viewSize, const QSize& imageSize)
{
    if (viewSize.width() <= 0 || viewSize.height() <= 0 || imageSize.width() <= 0 || imageSize.height() <= 0)
        return 1.0;
    const double byHeight = double(viewSize.height()) / double(imageSize.height());
    const double byWidth = double(viewSize.width()) / double(imageSize.width());
    // The smaller ratio keeps both sides inside: an 800 x 800 image in a 400 x 220 view gets
    // 0.275, not 0.5.
    return std::min(byHeight, byWidth);
}

QPoint itemPointToPixel(const QPointF& itemPoint, const QSize& imageSize)
{
    // Item coordinates run from -w/2 at the image's left edge; the pixel a point lies in is the
    // floor of its distance from that edge (no rounding, whose halves differ between Qt 5 and 6).
    return QPoint(int(std::floor(itemPoint.x() + imageSize.width() * 0.5)),
                  int(std::floor(itemPoint.y() + imageSize.height() * 0.5)));
}

int roundHalfUp(double value) { return int(std::floor(value + 0.5)); }

QPoint roundedPoint(const QPointF& point) { return QPoint(roundHalfUp(point.x()), roundHalfUp(point.y())); }

QRect roundedRect(const QRectF& rect)
{
    return QRect(roundedPoint(rect.topLeft()),
                 roundedPoint(rect.topLeft() + QPointF(rect.width(), rect.height())) - QPoint(1, 1));
}

bool pixelInImage(const QPoint& pos, const QSize& imageSize)
{
    return pos.x() >= 0 && pos.y() >= 0 && pos.x() < imageSize.width() && pos.y() < imageSize.height();
}

namespace {

// The colour read-out with the hue as given: the two read-outs differ only in how they show it.
QString colourReadoutText(const QPoint& pos, const QColor& color, const QString& hueText)
{
    const QColor hsv = color.toHsv();
    return QStringLiteral("Position:[%1, %2]  Color(RGB):[%3, %4, %5] (HSV):[%6, %7, %8]")
        .arg(pos.x())
        .arg(pos.y())
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(hueText)
        .arg(hsv.hsvSaturation())
        .arg(hsv.value());
}

} // namespace

QString readoutText(const QPoint& pos, const QColor& color)
{
    return colourReadoutText(pos, color, QString::number(color.toHsv().hsvHue() / 2));
}

QString greyReadoutText(const QPoint& pos, int level)
{
    return QStringLiteral("Position:[%1, %2]  Gray:[%3]").arg(pos.x()).arg(pos.y()).arg(level);
}

QString fullHueReadoutText(const QPoint& pos, const QColor& color)
{
    const int hue = color.toHsv().hsvHue();
    return colourReadoutText(pos, color, hue < 0 ? QStringLiteral("-") : QString::number(hue));
}

QString outOfImageText() { return QStringLiteral("out of image..."); }

QString noImageText() { return QStringLiteral("mpImg is null"); }

} // namespace rk::viewmath
