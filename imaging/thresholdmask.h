// SPDX-License-Identifier: Apache-2.0
// The pixels a threshold picks and the pixels of a ROI, as 8-bit masks (255 in, 0 out): what the
// histogram counts with "仅 ROI" and what its threshold overlay shows over the input image.
#ifndef IMAGING_THRESHOLDMASK_H
#define IMAGING_THRESHOLDMASK_H

#include <rkdesigner/rkparaminfo.h>

#include <QList>

#include <opencv2/core.hpp>

namespace rk {

// The union of the shapes' pixels by the ROI format's pixel rule (the rule the host's
// algorithms mask with); shapes that do not fit add nothing.
cv::Mat roiShapesMask(const QList<RoiShape>& shapes, const cv::Size& size);

// Which pixels a threshold picks: one value and a side (above: value > low; below: value <=
// low), or a range (low <= value <= high). Colour images are judged by their grey value.
struct ThresholdRule {
    double low = 0;
    double high = 0;
    bool range = false;
    bool above = true;
};

// 255 where the rule picks the pixel (and, with a non-empty `within`, the pixel lies in it).
// Empty for an image that is empty or not 8/16-bit unsigned with 1, 3 or 4 channels.
cv::Mat thresholdMask(const cv::Mat& image, const ThresholdRule& rule, const cv::Mat& within = cv::Mat());

} // namespace rk

#endif // IMAGING_THRESHOLDMASK_H
