// SPDX-License-Identifier: Apache-2.0
// circlefind: finds the strongest circle (Hough transform) whose centre lies inside the ROI.
#include "algorithms/algocommon.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Looks for circles with OpenCV's gradient Hough transform in the part of the image around the
// ROI, then takes the first candidate whose rounded centre falls on the ROI mask. Radii are
// checked and capped before they enter any box arithmetic. Candidates come back relative to the
// searched box and are shifted to image coordinates before the mask test, the outputs and the
// drawing. Finding no circle is a success with found at 0, whereas a bad radius range is returned
// as an error text.
enum Input { IN_ROI, IN_MIN_RADIUS, IN_MAX_RADIUS, IN_EDGE_THRESHOLD, IN_VOTES, IN_COUNT };
enum Output { OUT_FOUND, OUT_CENTRE, OUT_RADIUS, OUT_OVERLAY, OUT_TOTAL };

constexpr int kBlurSize = 5;
constexpr double kBlurSigma = 1.5;
constexpr double kMinCentreDistance = 10.0;

const RkAlgoParamDesc kInputs[IN_COUNT] = {
    {"ROI", RKALGO_ROI, 0, nullptr, "the circle's centre must lie inside (none: whole image)", 0, 0, 0},
    {"minRadius", RKALGO_INT, 10, nullptr, "smallest radius in pixels", 0, 10000, 1},
    {"maxRadius", RKALGO_INT, 100, nullptr, "largest radius in pixels", 1, 10000, 1},
    {"edgeThreshold", RKALGO_DOUBLE, 100, nullptr, "upper Canny threshold of the edge detector", 1, 1000, 1},
    {"votes", RKALGO_DOUBLE, 20, nullptr, "accumulator votes a circle needs", 1, 1000, 1},
};
const RkAlgoParamDesc kOutputs[OUT_TOTAL] = {
    {"found", RKALGO_BOOLEAN, 0, nullptr, "a circle was found", 0, 0, 0},
    {"centre", RKALGO_POINTF, 0, nullptr, "centre of the circle", 0, 0, 0},
    {"radius", RKALGO_DOUBLE, 0, nullptr, "radius of the circle in pixels (0 when none)", 0, 0, 0},
    {"overlay", RKALGO_IMAGE, 0, nullptr, "the image with ROI and circle drawn", 0, 0, 0},
};
const RkAlgoDescriptor kDescriptor = {
    RKALGO_ABI_VERSION, "circlefind", "Finds a circle inside the ROI", IN_COUNT, kInputs, OUT_TOTAL, kOutputs};

// The body behind the guarded entry point: in and out hold the declared counts, src is not empty.
std::string inspect(const cv::Mat& src, const RkAlgoValue* in, RkAlgoValue* out)
{
    // Compared in 64 bits, so that a value beyond int is rejected before the casts below could
    // change it.
    const long long minR64 = in[IN_MIN_RADIUS].i, maxR64 = in[IN_MAX_RADIUS].i;
    if (minR64 < 0 || maxR64 < minR64 || maxR64 > INT_MAX) {
        return "need 0 <= minRadius <= maxRadius";
    }
    const int minR = int(minR64), maxRadius = int(maxR64);
    const cv::Mat grey = rkhost::algo::toGrey(src);
    if (minR > grey.cols + grey.rows) {
        out[OUT_OVERLAY].image = rkhost::algo::exportImage(rkhost::algo::overlayBase(src, in[IN_ROI]));
        return {}; // no circle of that size fits the image
    }
    // The cap keeps the box sums within int: for a 640x480 image the radius stops at 1120, so 2 *
    // maxR is at most 2240 even if maxRadius is INT_MAX.
    const int maxR = std::min(maxRadius, grey.cols + grey.rows);
    const cv::Mat mask = rkhost::algo::roiMask(grey.size(), in[IN_ROI]);
    // Search the ROI's bounding box, widened by the largest radius so circles on its edge count.
    cv::Rect box = cv::boundingRect(mask);
    // With maxR 30, a ROI box from x 100 of width 50 becomes x 70 of width 110, then is cut to the
    // image.
    box = cv::Rect(box.x - maxR, box.y - maxR, box.width + 2 * maxR, box.height + 2 * maxR) &
          cv::Rect(0, 0, grey.cols, grey.rows);
    cv::Mat smooth;
    cv::GaussianBlur(grey(box), smooth, cv::Size(kBlurSize, kBlurSize), kBlurSigma);
    std::vector<cv::Vec3f> circles;
    // HoughCircles rejects thresholds that are not positive, hence the floor of 1.
    if (box.width > 0 && box.height > 0)
        cv::HoughCircles(smooth, circles, cv::HOUGH_GRADIENT, 1, kMinCentreDistance,
                         std::max(1.0, in[IN_EDGE_THRESHOLD].d[0]), std::max(1.0, in[IN_VOTES].d[0]), minR, maxR);
    cv::Mat overlay = rkhost::algo::overlayBase(src, in[IN_ROI]);
    out[OUT_FOUND].i = 0;
    for (const cv::Vec3f& c : circles) { // strongest first
        const float x = c[0] + float(box.x), y = c[1] + float(box.y);
        const int px = cvRound(x), py = cvRound(y);
        // The widened box also yields centres outside the ROI; skipping them lets a weaker circle
        // inside win.
        if (px < 0 || py < 0 || px >= mask.cols || py >= mask.rows || !mask.at<uchar>(py, px))
            continue;
        out[OUT_FOUND].i = 1;
        out[OUT_CENTRE].d[0] = x;
        out[OUT_CENTRE].d[1] = y;
        out[OUT_RADIUS].d[0] = c[2];
        cv::circle(overlay, cv::Point(px, py), cvRound(c[2]), rkhost::algo::kFoundColor,
                   rkhost::algo::kOverlayLineWidth);
        cv::drawMarker(overlay, cv::Point(px, py), rkhost::algo::kFoundColor, cv::MARKER_CROSS, 12, 1);
        break;
    }
    out[OUT_OVERLAY].image = rkhost::algo::exportImage(overlay);
    return {};
}

} // namespace

// A failure text reaches the host with the descriptor's name in front, as in "circlefind: need 0
// <= minRadius <= maxRadius".
RK_SAMPLE_ALGORITHM_ENTRIES(kDescriptor, inspect)
