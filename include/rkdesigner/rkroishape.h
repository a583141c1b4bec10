// SPDX-License-Identifier: Apache-2.0
/** \file rkroishape.h
 * \brief The ROI shape format, header only.
 *
 * The type codes and, in C++, the values each code uses,
 * which value lists fit their code, and the pixels a shape covers (with OpenCV's imgproc on the
 * include path). The designer, hosts, the sample algorithms and the tuning tools all follow
 * this one definition. Values are image pixels, origin top-left, y downwards; sizes and radii
 * count by their magnitude (a radius of -5 is the circle of radius 5, as the designer shows it). */
#ifndef RKDESIGNER_RKROISHAPE_H
#define RKDESIGNER_RKROISHAPE_H

/** Shape type codes (RoiShape::type, RkAlgoShape::type) and the values of each. */
enum {
    RKALGO_SHAPE_RECT = 0,         /**< cx, cy, width, height */
    RKALGO_SHAPE_CIRCLE = 1,       /**< cx, cy, radius */
    RKALGO_SHAPE_ELLIPSE = 2,      /**< cx, cy, half width, half height */
    RKALGO_SHAPE_ROTATED_RECT = 3, /**< cx, cy, width, height, angle in degrees clockwise on screen */
    RKALGO_SHAPE_RING = 4,         /**< cx, cy, inner radius, outer radius (0 <= inner < outer) */
    RKALGO_SHAPE_POLYGON = 5       /**< x1, y1, x2, y2, ...: >= 3 vertices in order, closed implicitly */
};

/** The last code ABI version 1 of the algorithm libraries knew. */
#define RKALGO_SHAPE_LAST_OF_VERSION_1 RKALGO_SHAPE_ELLIPSE

#ifdef __cplusplus

#include <cmath>

/// The ROI shape format in C++: the fit rule and, with OpenCV, the pixel rule.
namespace rkroi {

/// The fewest vertices of a polygon.
constexpr int kMinPolygonVertices = 3;
/// Larger values are no image coordinates; a shape holding one does not fit.
constexpr double kMaxCoordinate = 1e6;

/// The outcome of the fit rule; Fits or the first reason the shape does not fit.
enum class Fit {
    Fits,         ///< the values fit the code
    UnknownType,  ///< a code this format does not define
    TooFewValues, ///< fewer values than the code uses
    OddPolygon,   ///< a polygon list of odd length
    FewVertices,  ///< a polygon of fewer than kMinPolygonVertices vertices
    InvalidValue, ///< a value the code uses is NaN, infinite or beyond kMaxCoordinate
    RingRadii     ///< a ring that breaks 0 <= inner < outer
};

/// Values a code uses: 4, 3, 4, 5, 4 for the codes 0 to 4; a polygon all of them. 0 for an
/// unknown code. Later values are carried but ignored.
constexpr int usedValueCount(int type, int available)
{
    switch (type) {
    case RKALGO_SHAPE_RECT:
    case RKALGO_SHAPE_ELLIPSE:
    case RKALGO_SHAPE_RING:
        return 4;
    case RKALGO_SHAPE_CIRCLE:
        return 3;
    case RKALGO_SHAPE_ROTATED_RECT:
        return 5;
    case RKALGO_SHAPE_POLYGON:
        return available;
    default:
        return 0;
    }
}

/// The fit rule. values is anything indexable that yields numbers (const float*, std::vector,
/// QList<float>) with count entries. A shape that does not fit is never drawn, never handed to a
/// library and never silently changed: the designer keeps it aside, a host refuses to run on it.
template <class Values>
Fit shapeFit(int type, const Values& values, int count)
{
    const int used = usedValueCount(type, count);
    if (used == 0 && type != RKALGO_SHAPE_POLYGON)
        return Fit::UnknownType;
    if (type == RKALGO_SHAPE_POLYGON) {
        if (count % 2 != 0)
            return Fit::OddPolygon;
        if (count / 2 < kMinPolygonVertices)
            return Fit::FewVertices;
    } else if (count < used) {
        return Fit::TooFewValues;
    }
    // Every value must be finite (later ones too), those the code uses within kMaxCoordinate.
    for (int i = 0; i < count; ++i) {
        const double v = double(values[i]);
        if (!std::isfinite(v) || (i < used && std::fabs(v) > kMaxCoordinate))
            return Fit::InvalidValue;
    }
    if (type == RKALGO_SHAPE_RING && !(0 <= values[2] && values[2] < values[3]))
        return Fit::RingRadii;
    return Fit::Fits;
}

/// The fit rule over a whole container (anything with size() and operator[]).
template <class Container>
Fit shapeFit(int type, const Container& values)
{
    return shapeFit(type, values, int(values.size()));
}

/// Whether the values of a whole container fit the code.
template <class Container>
bool shapeFits(int type, const Container& values)
{
    return shapeFit(type, values) == Fit::Fits;
}

/// The name of a code in messages: "rectangle", ..., "polygon"; "shape" for an unknown code.
constexpr const char* shapeName(int type)
{
    switch (type) {
    case RKALGO_SHAPE_RECT:
        return "rectangle";
    case RKALGO_SHAPE_CIRCLE:
        return "circle";
    case RKALGO_SHAPE_ELLIPSE:
        return "ellipse";
    case RKALGO_SHAPE_ROTATED_RECT:
        return "rotated rectangle";
    case RKALGO_SHAPE_RING:
        return "ring";
    case RKALGO_SHAPE_POLYGON:
        return "polygon";
    default:
        return "shape";
    }
}

/// Why a shape of the code does not fit, in words ("ring needs 0 <= inner < outer"); empty for
/// Fits. The caller adds the code and counts where it wants them.
constexpr const char* fitReason(Fit fit)
{
    switch (fit) {
    case Fit::Fits:
        return "";
    case Fit::UnknownType:
        return "unknown shape type";
    case Fit::TooFewValues:
        return "too few values";
    case Fit::OddPolygon:
        return "polygon needs an even number of values";
    case Fit::FewVertices:
        return "polygon needs at least 3 vertices";
    case Fit::InvalidValue:
        return "invalid values (not finite or beyond 1e6 pixels)";
    case Fit::RingRadii:
        return "ring needs 0 <= inner < outer";
    }
    return "";
}

} // namespace rkroi

#if defined(__has_include)
#if __has_include(<opencv2/imgproc.hpp>)
#define RKROI_HAVE_OPENCV 1
#endif
#endif

#ifdef RKROI_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace rkroi {

/// Corners of a rotated rectangle (as cv::RotatedRect turns them) or vertices of a polygon,
/// rounded to pixels; empty for other codes.
template <class Values>
std::vector<cv::Point> shapeVertices(int type, const Values& v, int count)
{
    std::vector<cv::Point> points;
    if (type == RKALGO_SHAPE_ROTATED_RECT && count >= 5) {
        cv::Point2f corners[4];
        cv::RotatedRect(cv::Point2f(float(v[0]), float(v[1])), cv::Size2f(float(v[2]), float(v[3])), float(v[4]))
            .points(corners);
        for (const cv::Point2f& c : corners)
            points.emplace_back(cvRound(c.x), cvRound(c.y));
    } else if (type == RKALGO_SHAPE_POLYGON) {
        for (int i = 0; i + 1 < count; i += 2)
            points.emplace_back(cvRound(double(v[i])), cvRound(double(v[i + 1])));
    }
    return points;
}

/// The pixel rule: sets the pixels of one shape in an 8-bit single-channel mask to value.
/// Rectangles take both edges ((|w| + 1) x (|h| + 1) pixels), circles and ellipses of the rounded
/// magnitudes of their radii as OpenCV fills them, a rotated rectangle and a polygon through cv::fillPoly of their rounded vertices, a ring
/// as its outer disk minus its inner one (only where this shape sets pixels). A shape that does
/// not fit sets nothing.
template <class Values>
void fillShape(cv::Mat& mask, int type, const Values& v, int count, const cv::Scalar& value = cv::Scalar(255))
{
    if (shapeFit(type, v, count) != Fit::Fits)
        return;
    const cv::Point centre(cvRound(double(v[0])), cvRound(double(v[1])));
    switch (type) {
    case RKALGO_SHAPE_RECT: {
        const double halfW = double(v[2]) / 2, halfH = double(v[3]) / 2;
        cv::rectangle(mask, cv::Point(cvRound(double(v[0]) - halfW), cvRound(double(v[1]) - halfH)),
                      cv::Point(cvRound(double(v[0]) + halfW), cvRound(double(v[1]) + halfH)), value, cv::FILLED);
        break;
    }
    case RKALGO_SHAPE_CIRCLE:
        cv::circle(mask, centre, cvRound(std::fabs(double(v[2]))), value, cv::FILLED);
        break;
    case RKALGO_SHAPE_ELLIPSE:
        cv::ellipse(mask, centre, cv::Size(cvRound(std::fabs(double(v[2]))), cvRound(std::fabs(double(v[3])))), 0, 0,
                    360, value, cv::FILLED);
        break;
    case RKALGO_SHAPE_ROTATED_RECT:
    case RKALGO_SHAPE_POLYGON: {
        const std::vector<std::vector<cv::Point>> outline{shapeVertices(type, v, count)};
        cv::fillPoly(mask, outline, value);
        break;
    }
    case RKALGO_SHAPE_RING: {
        cv::Mat ring(mask.size(), CV_8UC1, cv::Scalar(0));
        cv::circle(ring, centre, cvRound(double(v[3])), cv::Scalar(255), cv::FILLED);
        if (cvRound(double(v[2])) > 0)
            cv::circle(ring, centre, cvRound(double(v[2])), cv::Scalar(0), cv::FILLED);
        mask.setTo(value, ring);
        break;
    }
    default:
        break;
    }
}

/// The pixels of one shape as a new mask of the given size: 255 inside, 0 elsewhere (all 0 for
/// a shape that does not fit).
template <class Values>
cv::Mat shapeMask(const cv::Size& size, int type, const Values& v, int count)
{
    cv::Mat mask(size, CV_8UC1, cv::Scalar(0));
    fillShape(mask, type, v, count);
    return mask;
}

} // namespace rkroi

#endif // RKROI_HAVE_OPENCV
#endif // __cplusplus

#endif // RKDESIGNER_RKROISHAPE_H
