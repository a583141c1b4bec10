// The three numberings of ROI shapes, one per meaning: the type code a RoiShape value carries,
// the shape of a ROI item, and the drawing kind armed in the editor; and the conversions
// between them.
#ifndef ROISHAPES_H
#define ROISHAPES_H

#include <QtGlobal>

// Type codes of RoiShape values (RoiShape::type); hosts read these numbers.
enum class RoiShapeCode : int { Invalid = -1, Rectangle = 0, Circle = 1, Ellipse = 2 };

// Shape of a ROI item (GraphicsItem::shapeType); None until its creator sets it.
enum class RoiShapeType : qint32 { None = 0, Rectangle = 1, Circle = 2, Ellipse = 3 };

// Drawing kinds: what the next press on the ROI scene does.
enum class DrawKind : int { Select = 0, Rectangle = 3, Circle = 5, Ellipse = 6 };

// The value code that stores an item of a shape type; Invalid for None.
constexpr RoiShapeCode roiShapeCodeOf(RoiShapeType type)
{
    switch (type) {
    case RoiShapeType::Rectangle: return RoiShapeCode::Rectangle;
    case RoiShapeType::Circle: return RoiShapeCode::Circle;
    case RoiShapeType::Ellipse: return RoiShapeCode::Ellipse;
    case RoiShapeType::None: break;
    }
    return RoiShapeCode::Invalid;
}

// The item shape of a value code (an int, as RoiShape carries it); None for unknown codes.
constexpr RoiShapeType roiShapeTypeOf(int code)
{
    switch (RoiShapeCode(code)) {
    case RoiShapeCode::Rectangle: return RoiShapeType::Rectangle;
    case RoiShapeCode::Circle: return RoiShapeType::Circle;
    case RoiShapeCode::Ellipse: return RoiShapeType::Ellipse;
    case RoiShapeCode::Invalid: break;
    }
    return RoiShapeType::None;
}

// The item shape a drawing kind creates; None for Select.
constexpr RoiShapeType roiShapeTypeOf(DrawKind kind)
{
    switch (kind) {
    case DrawKind::Rectangle: return RoiShapeType::Rectangle;
    case DrawKind::Circle: return RoiShapeType::Circle;
    case DrawKind::Ellipse: return RoiShapeType::Ellipse;
    case DrawKind::Select: break;
    }
    return RoiShapeType::None;
}

#endif // ROISHAPES_H
