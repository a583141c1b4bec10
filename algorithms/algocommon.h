// Helpers shared by the sample algorithm libraries (header-only so each library stays one
// target): wrapping ABI images, ROI masks and overlays.
#ifndef ALGOCOMMON_H
#define ALGOCOMMON_H

#include <rkdesigner/rkalgorithm.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace rkalgo {

constexpr int kOverlayLineWidth = 2;
const cv::Scalar kRoiColor(0, 255, 255);    // yellow, BGR
const cv::Scalar kFoundColor(0, 0, 255);    // red
const cv::Scalar kOtherColor(0, 200, 0);    // green
const cv::Scalar kLineColor(255, 0, 0);     // blue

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

inline bool shapeContains(const RkAlgoShape& s, double x, double y)
{
    const double cx = s.values[0], cy = s.values[1];
    switch (s.type) {
    case 0: return std::fabs(x - cx) <= s.values[2] / 2.0 && std::fabs(y - cy) <= s.values[3] / 2.0;
    case 1: return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= double(s.values[2]) * s.values[2];
    case 2: {
        const double a = s.values[2], b = s.values[3];
        if (a <= 0 || b <= 0)
            return false;
        return ((x - cx) * (x - cx)) / (a * a) + ((y - cy) * (y - cy)) / (b * b) <= 1.0;
    }
    default: return false;
    }
}

// Draws one shape, filled or outlined.
inline void drawShape(cv::Mat& image, const RkAlgoShape& s, const cv::Scalar& color, int thickness)
{
    const cv::Point2f c(s.values[0], s.values[1]);
    switch (s.type) {
    case 0: {
        const cv::Point2f half(s.values[2] / 2.f, s.values[3] / 2.f);
        cv::rectangle(image, cv::Point(cvRound(c.x - half.x), cvRound(c.y - half.y)),
                      cv::Point(cvRound(c.x + half.x), cvRound(c.y + half.y)), color, thickness);
        break;
    }
    case 1: cv::circle(image, cv::Point(cvRound(c.x), cvRound(c.y)), cvRound(s.values[2]), color, thickness); break;
    case 2:
        cv::ellipse(image, cv::Point(cvRound(c.x), cvRound(c.y)), cv::Size(cvRound(s.values[2]), cvRound(s.values[3])),
                    0, 0, 360, color, thickness);
        break;
    default: break;
    }
}

// Union of the ROIs as a mask; without any ROI the whole image counts.
inline cv::Mat roiMask(const cv::Size& size, const RkAlgoValue& roi)
{
    if (roi.shapeCount <= 0 || !roi.shapes)
        return cv::Mat(size, CV_8UC1, cv::Scalar(255));
    cv::Mat mask(size, CV_8UC1, cv::Scalar(0));
    for (int i = 0; i < roi.shapeCount; ++i)
        drawShape(mask, roi.shapes[i], cv::Scalar(255), cv::FILLED);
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
        drawShape(overlay, roi.shapes[i], kRoiColor, kOverlayLineWidth);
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

} // namespace rkalgo

#endif // ALGOCOMMON_H
