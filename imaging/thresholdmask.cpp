// SPDX-License-Identifier: Apache-2.0
#include "imaging/thresholdmask.h"

#include <rkdesigner/rkroishape.h>

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace rk {

cv::Mat roiShapesMask(const QList<RoiShape>& shapes, const cv::Size& size)
{
    cv::Mat mask(size, CV_8UC1, cv::Scalar(0));
    for (const RoiShape& shape : shapes)
        rkroi::fillShape(mask, shape.type, shape.values, int(shape.values.size()));
    return mask;
}

cv::Mat thresholdMask(const cv::Mat& image, const ThresholdRule& rule, const cv::Mat& within)
{
    if (image.empty() || image.dims != 2 || (image.depth() != CV_8U && image.depth() != CV_16U))
        return cv::Mat();
    cv::Mat grey;
    switch (image.channels()) {
    case 1:
        grey = image;
        break;
    case 3:
        cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
        break;
    case 4:
        cv::cvtColor(image, grey, cv::COLOR_BGRA2GRAY);
        break;
    default:
        return cv::Mat();
    }
    // Pixel values are whole numbers: value > t is value >= floor(t) + 1, value <= t is
    // value <= floor(t), low <= value is value >= ceil(low).
    const double top = grey.depth() == CV_8U ? 255 : 65535;
    cv::Mat mask;
    if (rule.range)
        cv::inRange(grey, cv::Scalar(std::ceil(rule.low)), cv::Scalar(std::floor(rule.high)), mask);
    else if (rule.above)
        cv::inRange(grey, cv::Scalar(std::floor(rule.low) + 1), cv::Scalar(top), mask);
    else
        cv::inRange(grey, cv::Scalar(0), cv::Scalar(std::floor(rule.low)), mask);
    if (!within.empty() && within.size() == mask.size() && within.type() == CV_8UC1)
        cv::bitwise_and(mask, within, mask);
    return mask;
}

} // namespace rk
