// SPDX-License-Identifier: Apache-2.0
#include "roi/radialmath.h"

#include "imaging/viewmath.h"

#include <QLineF>

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
// The constraint converts degrees with this rounded value, as the stored ROIs were placed with it.
constexpr float kConstraintPi = 3.14f;
constexpr double kVerticalTolerance = 0.01;
constexpr double kFullTurnDegrees = 180.0;
// Below this |dx| the slope of the radial line is treated as infinite.
constexpr float kSlopeEpsilon = 1e-6f;

} // namespace

float directionAngle(const QPointF& from, const QPointF& to)
{
    // Nearly equal x would make the quotient below huge or divide by zero. Coinciding points also
    // land here and give 270.
    if (std::fabs(from.x() - to.x()) < kVerticalTolerance)
        return from.y() > to.y() ? 90.0f : 270.0f;
    // atan covers only -90 to 90 degrees, so targets to the left add half a turn and those at the
    // lower right a full one. From (0, 0) to (-10, -10) the quotient is -1, giving -45 and then
    // 135.
    float a = float(std::atan((from.y() - to.y()) / (to.x() - from.x())));
    if (from.x() > to.x())
        a = float(a + kPi);
    else if (from.y() < to.y())
        a = float(a + 2 * kPi);
    return float(a * kFullTurnDegrees / kPi);
}

namespace rk {

QPointF radialConstrain(const QPointF& anchor, const QPointF& origin, const QPointF& mouse, const QRectF& sceneRect)
{
    const float g = directionAngle(anchor, origin);
    const float f = directionAngle(origin, mouse);
    const float l = float(QLineF(origin, mouse).length());
    // Signed length of the mouse vector along the line, negative on the anchor's side of the
    // origin. With anchor (0, 0), origin (100, 0) and mouse (130, 40), l is 50 and k about 30, so
    // p is close to (130, 0).
    const float k = l * std::cos((g - f) * kConstraintPi / float(kFullTurnDegrees));
    // The minus sign turns the y-up angle into one for the scene's downward y.
    const float t = -g * kConstraintPi / float(kFullTurnDegrees);
    QPointF p(origin.x() + k * std::cos(t), origin.y() + k * std::sin(t));
    if (!sceneRect.contains(p)) {
        p.setX(qBound(sceneRect.left(), p.x(), sceneRect.right()));
        p.setY(qBound(sceneRect.top(), p.y(), sceneRect.bottom()));
    }
    return p;
}

bool radialLineEnds(const QPointF& anchor, const QPointF& origin, const QRectF& sceneRect, QLine* line)
{
    const QPoint a = rk::viewmath::roundedPoint(anchor);
    const QPointF c = origin;
    const int left = int(sceneRect.x());
    const int top = int(sceneRect.y());
    const int right = int(sceneRect.x() + sceneRect.width());
    const int bottom = int(sceneRect.y() + sceneRect.height());

    const float dx = float(a.x() - c.x());
    const float dy = float(a.y() - c.y());
    if (std::fabs(dx) < kSlopeEpsilon) {
        if (std::fabs(dy) < kSlopeEpsilon)
            return false; // no direction: the centres coincide
        const int x = int(c.x());
        if (line)
            *line = QLine(x, top, x, bottom);
        return true;
    }

    const float k = dy / dx;
    const float b = float(a.y()) - float(a.x()) * k;
    const auto inside = [&](float y) {
        return y >= top && y <= bottom;
    };

    QPointF first;
    const float yLeft = left * k + b;
    const bool flat = std::fabs(k) < kSlopeEpsilon;
    const float xTop = flat ? float(left) : (top - b) / k;
    if (inside(yLeft))
        first = QPointF(left, yLeft);
    else if (flat)
        return false; // a horizontal line above or below the scene
    else
        first = QPointF(xTop, xTop * k + b);

    QPointF second;
    const float yRight = right * k + b;
    if (inside(yRight)) {
        second = QPointF(right, yRight);
    } else {
        const float xBottom = (bottom - b) / k;
        second = QPointF(xBottom, xBottom * k + b);
        if (second.x() < left)
            second = QPointF(xTop, top);
    }
    if (line)
        *line = QLine(int(first.x()), int(first.y()), int(second.x()), int(second.y()));
    return true;
}

} // namespace rk
