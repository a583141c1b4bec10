// SPDX-License-Identifier: Apache-2.0
// Helpers shared by the sample algorithm libraries (header-only so each library stays one
// target): wrapping ABI images, the ROI mask builder and overlays.
#ifndef ALGORITHMS_ALGOCOMMON_H
#define ALGORITHMS_ALGOCOMMON_H

#include <rkdesigner/rkalgorithm.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace rkhost::algo {

constexpr int kOverlayLineWidth = 2;
const cv::Scalar kRoiColor(0, 255, 255); // yellow, BGR
const cv::Scalar kFoundColor(0, 0, 255); // red
const cv::Scalar kOtherColor(0, 200, 0); // green
const cv::Scalar kLineColor(255, 0, 0);  // blue

inline void setError(char* error, int size, const std::string& text)
{
    if (!error || size <= 0)
        return;
    std::strncpy(error, text.c_str(), size_t(size) - 1);
    error[size - 1] = 0;
}

// Shares the pixels of an ABI image, read-only: the result is const, and the host's input is
// a copy that the library must not change.
inline const cv::Mat wrapImage(const RkAlgoImage* image)
{
    if (!image || !image->data || image->width <= 0 || image->height <= 0 ||
        (image->channels != 1 && image->channels != 3))
        return cv::Mat();
    return cv::Mat(image->height, image->width, CV_8UC(image->channels), const_cast<unsigned char*>(image->data),
                   size_t(image->step));
}

inline cv::Mat toGrey(const cv::Mat& image)
{
    if (image.channels() == 1)
        return image;
    cv::Mat grey;
    cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
    return grey;
}

// Corners of a rotated rectangle or vertices of a polygon, rounded to pixels.
inline std::vector<cv::Point> shapeVertices(const RkAlgoShape& s)
{
    return rkroi::shapeVertices(s.type, s.values, s.valueCount);
}

inline cv::Point shapeCentrePixel(const RkAlgoShape& s)
{
    return cv::Point(cvRound(s.values[0]), cvRound(s.values[1]));
}

// Draws the outline of one shape (a ring: both of its circles).
inline void outlineShape(cv::Mat& image, const RkAlgoShape& s, const cv::Scalar& color, int thickness)
{
    switch (s.type) {
    case RKALGO_SHAPE_RECT: {
        const cv::Point2f half(s.values[2] / 2.f, s.values[3] / 2.f);
        cv::rectangle(image, cv::Point(cvRound(s.values[0] - half.x), cvRound(s.values[1] - half.y)),
                      cv::Point(cvRound(s.values[0] + half.x), cvRound(s.values[1] + half.y)), color, thickness);
        break;
    }
    case RKALGO_SHAPE_CIRCLE:
        cv::circle(image, shapeCentrePixel(s), cvRound(std::fabs(s.values[2])), color, thickness);
        break;
    case RKALGO_SHAPE_ELLIPSE:
        cv::ellipse(image, shapeCentrePixel(s),
                    cv::Size(cvRound(std::fabs(s.values[2])), cvRound(std::fabs(s.values[3]))), 0, 0, 360, color,
                    thickness);
        break;
    case RKALGO_SHAPE_RING:
        cv::circle(image, shapeCentrePixel(s), cvRound(s.values[2]), color, thickness);
        cv::circle(image, shapeCentrePixel(s), cvRound(s.values[3]), color, thickness);
        break;
    case RKALGO_SHAPE_ROTATED_RECT:
    case RKALGO_SHAPE_POLYGON:
        cv::polylines(image, shapeVertices(s), true, color, thickness);
        break;
    default:
        break;
    }
}

// The pixels of one shape as a mask of the given size, 255 inside, by the SDK's pixel rule.
inline cv::Mat shapeMask(const cv::Size& size, const RkAlgoShape& s)
{
    return rkroi::shapeMask(size, s.type, s.values, s.valueCount);
}

// The union of the ROI's shapes as a mask, 255 inside; without any ROI the whole image counts.
// Every algorithm restricts its work through this one builder.
inline cv::Mat roiMask(const cv::Size& size, const RkAlgoValue& roi)
{
    if (roi.shapeCount <= 0 || !roi.shapes)
        return cv::Mat(size, CV_8UC1, cv::Scalar(255));
    cv::Mat mask(size, CV_8UC1, cv::Scalar(0));
    for (int i = 0; i < roi.shapeCount; ++i)
        rkroi::fillShape(mask, roi.shapes[i].type, roi.shapes[i].values, roi.shapes[i].valueCount);
    return mask;
}

inline cv::Mat overlayBase(const cv::Mat& image, const RkAlgoValue& roi)
{
    cv::Mat overlay;
    if (image.channels() == 1)
        cv::cvtColor(image, overlay, cv::COLOR_GRAY2BGR);
    else
        overlay = image.clone();
    for (int i = 0; i < roi.shapeCount && roi.shapes; ++i)
        outlineShape(overlay, roi.shapes[i], kRoiColor, kOverlayLineWidth);
    return overlay;
}

// Hands a BGR image to the host; the pixels are freed by releaseImages.
inline RkAlgoImage exportImage(const cv::Mat& bgr)
{
    RkAlgoImage img{};
    const size_t bytes = bgr.total() * bgr.elemSize();
    auto* pixels = static_cast<unsigned char*>(std::malloc(bytes));
    if (!pixels)
        return RkAlgoImage{};
    cv::Mat dst(bgr.rows, bgr.cols, bgr.type(), pixels);
    bgr.copyTo(dst);
    img.data = pixels;
    img.width = bgr.cols;
    img.height = bgr.rows;
    img.channels = bgr.channels();
    img.step = int(bgr.cols * bgr.elemSize());
    return img;
}

inline void releaseImages(RkAlgoValue* outputs, int count)
{
    for (int i = 0; outputs && i < count; ++i) {
        std::free(const_cast<unsigned char*>(outputs[i].image.data)); // allocated by exportImage
        outputs[i].image = RkAlgoImage{};
    }
}

// Runs an algorithm body with what every entry point checks: the parameter counts, a
// non-empty image, and exceptions (OpenCV's among them), which must not cross the C ABI. The body returns an empty text on success or what
// went wrong; the text reaches the host prefixed with the algorithm's name.
template <typename Body>
int guardedRun(const char* name, int expectedIn, int expectedOut, const RkAlgoImage* image, const RkAlgoValue* in,
               int inCount, RkAlgoValue* out, int outCount, char* error, int errorSize, Body body)
{
    const std::string prefix = std::string(name) + ": ";
    if (inCount != expectedIn || outCount != expectedOut || !in || !out) {
        setError(error, errorSize, prefix + "unexpected number of parameters");
        return 1;
    }
    try {
        const cv::Mat src = wrapImage(image);
        if (src.empty()) {
            setError(error, errorSize, prefix + "empty image");
            return 1;
        }
        const std::string failure = body(src);
        if (failure.empty())
            return 0;
        setError(error, errorSize, prefix + failure);
    } catch (const std::exception& e) {
        setError(error, errorSize, prefix + e.what());
    }
    return 1;
}

} // namespace rkhost::algo

// The three C entry points of a sample algorithm library: describe returns the descriptor, run
// hands inspect (std::string(const cv::Mat&, const RkAlgoValue*, RkAlgoValue*)) to guardedRun
// with the descriptor's name and counts, release frees the exported images.
#define RK_SAMPLE_ALGORITHM_ENTRIES(descriptor, inspect)                                                               \
    extern "C" {                                                                                                       \
    RKALGO_EXPORT const RkAlgoDescriptor* rkalgo_describe(void) { return &(descriptor); }                              \
    RKALGO_EXPORT int rkalgo_run(const RkAlgoImage* image, const RkAlgoValue* in, int inCount, RkAlgoValue* out,       \
                                 int outCount, char* error, int errorSize)                                             \
    {                                                                                                                  \
        return rkhost::algo::guardedRun((descriptor).name, (descriptor).inputCount, (descriptor).outputCount, image,   \
                                        in, inCount, out, outCount, error, errorSize,                                  \
                                        [&](const cv::Mat& src) { return inspect(src, in, out); });                    \
    }                                                                                                                  \
    RKALGO_EXPORT void rkalgo_release(RkAlgoValue* outputs, int count)                                                 \
    {                                                                                                                  \
        rkhost::algo::releaseImages(outputs, count);                                                                   \
    }                                                                                                                  \
    }

#endif // ALGORITHMS_ALGOCOMMON_H
