// SPDX-License-Identifier: Apache-2.0
// The three numberings of ROI shapes, one per meaning: the type code a RoiShape value carries,
// the shape of a ROI item, and the drawing kind armed in the editor; and the conversions
// between them.
#ifndef ROI_ROISHAPES_H
#define ROI_ROISHAPES_H

#include <rkdesigner/rkroishape.h>

#include <QtGlobal>

namespace rk {

// Type codes of RoiShape values (RoiShape::type), as the SDK defines them; hosts read these
// numbers.
enum class RoiShapeCode : int {
    Invalid = -1,
    Rectangle = RKALGO_SHAPE_RECT,
    Circle = RKALGO_SHAPE_CIRCLE,
    Ellipse = RKALGO_SHAPE_ELLIPSE,
    RotatedRect = RKALGO_SHAPE_ROTATED_RECT,
    Ring = RKALGO_SHAPE_RING,
    Polygon = RKALGO_SHAPE_POLYGON,
};

// Shape of a ROI item (GraphicsItem::shapeType); None until its creator sets it.
enum class RoiShapeType : qint32 {
    None = 0,
    Rectangle = 1,
    Circle = 2,
    Ellipse = 3,
    RotatedRect = 4,
    Ring = 5,
    Polygon = 6
};

} // namespace rk

// Drawing kinds: what the next press on the ROI scene does.
enum class DrawKind : int {
    Select = 0,
    Rectangle = 3,
    Circle = 5,
    Ellipse = 6,
    RotatedRect = 7,
    Ring = 8,
    Polygon = 9
};

namespace rk {

// The shapes beyond rectangle, circle and ellipse: offered only to hosts that ask for them, and
// never part of a radial pair.
constexpr bool isExtraShape(RoiShapeType type)
{
    return type == RoiShapeType::RotatedRect || type == RoiShapeType::Ring || type == RoiShapeType::Polygon;
}

// The value code that stores an item of a shape type; Invalid for None.
constexpr RoiShapeCode roiShapeCodeOf(RoiShapeType type)
{
    switch (type) {
    case RoiShapeType::Rectangle:
        return RoiShapeCode::Rectangle;
    case RoiShapeType::Circle:
        return RoiShapeCode::Circle;
    case RoiShapeType::Ellipse:
        return RoiShapeCode::Ellipse;
    case RoiShapeType::RotatedRect:
        return RoiShapeCode::RotatedRect;
    case RoiShapeType::Ring:
        return RoiShapeCode::Ring;
    case RoiShapeType::Polygon:
        return RoiShapeCode::Polygon;
    case RoiShapeType::None:
        break;
    }
    return RoiShapeCode::Invalid;
}

// The item shape of a value code (an int, as RoiShape carries it); None for unknown codes.
constexpr RoiShapeType roiShapeTypeOf(int code)
{
    switch (RoiShapeCode(code)) {
    case RoiShapeCode::Rectangle:
        return RoiShapeType::Rectangle;
    case RoiShapeCode::Circle:
        return RoiShapeType::Circle;
    case RoiShapeCode::Ellipse:
        return RoiShapeType::Ellipse;
    case RoiShapeCode::RotatedRect:
        return RoiShapeType::RotatedRect;
    case RoiShapeCode::Ring:
        return RoiShapeType::Ring;
    case RoiShapeCode::Polygon:
        return RoiShapeType::Polygon;
    case RoiShapeCode::Invalid:
        break;
    }
    return RoiShapeType::None;
}

// The item shape a drawing kind creates; None for Select.
constexpr RoiShapeType roiShapeTypeOf(DrawKind kind)
{
    switch (kind) {
    case DrawKind::Rectangle:
        return RoiShapeType::Rectangle;
    case DrawKind::Circle:
        return RoiShapeType::Circle;
    case DrawKind::Ellipse:
        return RoiShapeType::Ellipse;
    case DrawKind::RotatedRect:
        return RoiShapeType::RotatedRect;
    case DrawKind::Ring:
        return RoiShapeType::Ring;
    case DrawKind::Polygon:
        return RoiShapeType::Polygon;
    case DrawKind::Select:
        break;
    }
    return RoiShapeType::None;
}

} // namespace rk

#endif // ROI_ROISHAPES_H
