// SPDX-License-Identifier: Apache-2.0
#include "roi/roigeometry.h"

#include "imaging/viewmath.h"
#include "roi/extrashapes.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Positions 0 and 1 hold the centre, so sizes start at 2.
constexpr int kSizeIndex = 2;       // width, radius or x half axis
constexpr int kSecondSizeIndex = 3; // height or y half axis

} // namespace

namespace rk {

QSizeF resizedFromHandle(const QSizeF& size, int direction, const QPointF& localPoint, RoiShapeType shapeType)
{
    double width = size.width();
    double height = size.height();
    // A shape just created (0 x 0) or otherwise below the minimum first grows to it.
    if (width - 1 < kMinRoiSize - 1 || height - 1 < kMinRoiSize - 1)
        return QSizeF(kMinRoiSize, kMinRoiSize);

    QRect r = rk::viewmath::roundedRect(QRectF(-width / 2, -height / 2, width, height));
    switch (HandleDirection(direction)) {
    case HandleDirection::LeftTop:
        r.setTopLeft(rk::viewmath::roundedPoint(localPoint));
        break;
    case HandleDirection::RightTop:
        r.setTopRight(rk::viewmath::roundedPoint(localPoint));
        break;
    case HandleDirection::RightBottom:
        r.setBottomRight(rk::viewmath::roundedPoint(localPoint));
        break;
    case HandleDirection::LeftBottom:
        r.setBottomLeft(rk::viewmath::roundedPoint(localPoint));
        break;
    case HandleDirection::Top:
        r.setTop(int(localPoint.y()));
        break;
    case HandleDirection::Bottom:
        r.setBottom(int(localPoint.y()));
        break;
    case HandleDirection::Right:
        r.setRight(int(localPoint.x()));
        break;
    case HandleDirection::Left:
        r.setLeft(int(localPoint.x()));
        break;
    default:
        break;
    }

    if (shapeType == RoiShapeType::Circle || shapeType == RoiShapeType::Ring) {
        if (std::abs(r.width()) != width)
            width = height = std::abs(r.width());
        else if (r.height() != height)
            width = height = std::abs(r.height());
    } else {
        width = std::abs(r.width());
        height = std::abs(r.height());
    }
    if (width < kMinRoiSize)
        width = height = kMinRoiSize;
    return QSizeF(width, height);
}

QPointF clampCentreToScene(const QPointF& proposed, const QRectF& sceneRect, const QSizeF& itemSize)
{
    // The centre must stay half an item away from each border: a 40 x 20 item in a 200 x 100 scene
    // at (0, 0) may have x from 20 to 180 and y from 10 to 90.
    const double left = sceneRect.x() + itemSize.width() / 2;
    const double top = sceneRect.y() + itemSize.height() / 2;
    const double right = left + (sceneRect.width() - itemSize.width());
    const double bottom = top + (sceneRect.height() - itemSize.height());
    QPointF p = proposed;
    // For an item wider than the scene, right is less than left. Taking std::max last makes left
    // win: width 300 in a scene 200 wide gives left 150, right 50 and the result 150.
    if (p.x() < left || p.x() > right)
        p.setX(std::max(left, std::min(p.x(), right)));
    if (p.y() < top || p.y() > bottom)
        p.setY(std::max(top, std::min(p.y(), bottom)));
    return p;
}

bool samePoint(const QPointF& a, const QPointF& b)
{
    return std::fabs(a.x() - b.x()) <= kSamePointTolerance && std::fabs(a.y() - b.y()) <= kSamePointTolerance;
}

// The fraction is dropped, so areas that differ by less than one pixel can compare equal.
qint64 truncatedArea(const QSizeF& size) { return qint64(size.width() * size.height()); }

bool roiShapeKnown(const RoiShape& shape) { return roiShapeTypeOf(shape.type) != RoiShapeType::None; }

bool roiShapeComplete(const RoiShape& shape)
{
    switch (rkroi::shapeFit(shape.type, shape.values)) {
    case rkroi::Fit::Fits:
    case rkroi::Fit::InvalidValue:
        return true;
    default:
        return false;
    }
}

bool roiShapeLoadable(const RoiShape& shape) { return rkroi::shapeFits(shape.type, shape.values); }

RoiShape clampShapeToImage(const RoiShape& shape, int imageWidth, int imageHeight)
{
    // Read through a const list, so that a shape already inside the image keeps sharing its values.
    const QList<float>& v = shape.values;
    const auto over = [&v](int index, int limit) {
        return v.size() > index && v.at(index) > limit;
    };
    RoiShape clamped = shape;
    switch (shape.type) {
    case int(RoiShapeCode::Rectangle):
    case int(RoiShapeCode::Ellipse):
        if (over(kSizeIndex, imageWidth))
            clamped.values[kSizeIndex] = float(imageWidth / 2);
        if (over(kSecondSizeIndex, imageHeight))
            clamped.values[kSecondSizeIndex] = float(imageHeight / 2);
        break;
    case int(RoiShapeCode::Circle): {
        const int m = std::min(imageWidth, imageHeight);
        if (over(kSizeIndex, m))
            clamped.values[kSizeIndex] = float(m / 2);
        break;
    }
    default:
        break;
    }
    return clamped;
}

QList<RoiShape> clampGroupToImage(const QList<RoiShape>& group, int imageWidth, int imageHeight)
{
    if (group.isEmpty())
        return {};
    return {clampShapeToImage(group.first(), imageWidth, imageHeight)};
}

namespace {

// Brings r inside bounds: a left/top edge outside is moved onto the border, a rectangle past the
// right/bottom border is shifted back, and what is still outside is cut away.
QRectF correctToImage(QRectF r, const QRectF& bounds)
{
    // setLeft and setTop keep the opposite edge and so shrink r, while moveRight and moveBottom
    // keep its size. With bounds from 0 to 100, a span of 60 to 140 moves to 20 to 100. A span of
    // -10 to 130 is first cut to 0 to 130, then moved to -30 to 100, and the final intersection
    // leaves 0 to 100.
    if (r.left() < bounds.left())
        r.setLeft(bounds.left());
    if (r.top() < bounds.top())
        r.setTop(bounds.top());
    if (r.right() > bounds.right())
        r.moveRight(bounds.right());
    if (r.bottom() > bounds.bottom())
        r.moveBottom(bounds.bottom());
    return r.intersected(bounds);
}

} // namespace

RoiShape roiShapeFromRect(RoiShapeType shapeType, const QRectF& sceneRect, double imageHalfWidth,
                          double imageHalfHeight, const QSize& imageSize)
{
    RoiShape shape;
    QRectF r = sceneRect;
    if (imageSize.width() > 0 && imageSize.height() > 0) {
        const int w = imageSize.width();
        const int h = imageSize.height();
        // Scene coordinates have their origin at the image centre, so the image's top-left corner
        // lies at minus the half sizes.
        const QRectF bounds(-imageHalfWidth, -imageHalfHeight, w, h);
        r = correctToImage(r, bounds);
        if (shapeType == RoiShapeType::Circle) {
            // Taking the smaller side around the same centre keeps the square inside the corrected
            // rectangle.
            const double side = std::min(r.width(), r.height());
            const QPointF centre = r.center();
            r = QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
        }
        const QPointF imageCentre(w / 2 - imageHalfWidth, h / 2 - imageHalfHeight);
        if (shapeType == RoiShapeType::Circle) {
            // r is square here, so the crossed comparisons together test its side against half the
            // smaller image side. In a 640 x 480 image a diameter of 250 exceeds 240, and the
            // circle grows to diameter 480.
            if (r.width() > h / 2 || r.height() > w / 2) {
                const int m = std::min(w, h);
                r = QRectF(0, 0, m, m);
                r.moveCenter(imageCentre);
            }
        } else if (r.width() > w / 2 || r.height() > h / 2) {
            r = QRectF(-imageHalfWidth, -imageHalfHeight, w, h);
            r.moveCenter(imageCentre);
        }
    }
    // Adding the half sizes moves the origin from the image centre to its top-left corner.
    const QPointF c = r.center() + QPointF(imageHalfWidth, imageHalfHeight);
    shape.type = int(roiShapeCodeOf(shapeType));
    switch (shapeType) {
    case RoiShapeType::Rectangle:
        // Rectangles store full width and height, circles and ellipses half of them: an ellipse
        // 100 wide and 60 high stores 50 and 30.
        shape.values = {float(c.x()), float(c.y()), float(r.width()), float(r.height())};
        break;
    case RoiShapeType::Circle:
        shape.values = {float(c.x()), float(c.y()), float(r.width() * 0.5)};
        break;
    case RoiShapeType::Ellipse:
        shape.values = {float(c.x()), float(c.y()), float(r.width() * 0.5), float(r.height() * 0.5)};
        break;
    default:
        shape.type = -1;
        break;
    }
    return shape;
}

} // namespace rk

bool roiGroupLess(const QList<RoiShape>& a, const QList<RoiShape>& b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && !b.isEmpty();
    const RoiShape& ra = a.first();
    const RoiShape& rb = b.first();
    // Rotated rectangles, rings and polygons come after the other shapes, by area.
    const bool extraA = rk::isExtraShape(rk::roiShapeTypeOf(ra.type));
    const bool extraB = rk::isExtraShape(rk::roiShapeTypeOf(rb.type));
    if (extraA || extraB)
        return extraA && extraB ? rk::extraShapeArea(ra) < rk::extraShapeArea(rb) : extraB;
    if (ra.type != rb.type || ra.type == int(rk::RoiShapeCode::Circle))
        return ra.values.value(kSizeIndex) < rb.values.value(kSizeIndex);
    if (ra.type == int(rk::RoiShapeCode::Rectangle) || ra.type == int(rk::RoiShapeCode::Ellipse))
        return std::min(ra.values.value(kSizeIndex), ra.values.value(kSecondSizeIndex)) <
               std::min(rb.values.value(kSizeIndex), rb.values.value(kSecondSizeIndex));
    return false;
}

namespace rk {

void sortRoiGroups(QList<QList<RoiShape>>& groups)
{
    if (groups.size() < 2)
        return;
    std::vector<QList<RoiShape>> sorted(groups.begin(), groups.end());
    // Groups that compare equal keep the order in which they came.
    std::stable_sort(sorted.begin(), sorted.end(), roiGroupLess);
    groups = QList<QList<RoiShape>>(sorted.begin(), sorted.end());
}

} // namespace rk
