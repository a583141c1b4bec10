// SPDX-License-Identifier: Apache-2.0
// blobcount: counts bright (or, inverted, dark) blobs inside the ROI and reports the largest.
#include "algorithms/algocommon.h"

#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

// Turns the image into a black-and-white mask by grey level, clears what lies outside the ROI and
// treats each connected group of remaining pixels as a blob. Blobs below the minimum area are
// skipped both in the tally and in the drawing. The enums index the parameter tables as well as
// the value arrays handed to inspect, so table rows and enumerators must keep the same order. The
// exported entry points check counts and image through guardedRun before inspect runs, and
// rkalgo_release later frees the overlay.
enum Input { IN_ROI, IN_THRESHOLD, IN_INVERT, IN_MIN_AREA, IN_COUNT };
enum Output { OUT_COUNT, OUT_LARGEST_AREA, OUT_CENTROID, OUT_OVERLAY, OUT_TOTAL };

constexpr int kMaxGrey = 255;

const RkAlgoParamDesc kInputs[IN_COUNT] = {
    {"ROI", RKALGO_ROI, 0, nullptr, "where blobs are counted (all ROIs together; none: whole image)", 0, 0, 0},
    {"threshold", RKALGO_INT, 128, nullptr, "grey level above which a pixel belongs to a blob", 0, 255, 1},
    {"invert", RKALGO_BOOLEAN, 0, nullptr, "count dark blobs (grey level at or below the threshold)", 0, 0, 0},
    {"minArea", RKALGO_DOUBLE, 50, nullptr, "smallest blob area in pixels that counts", 0, 1e8, 1},
};
const RkAlgoParamDesc kOutputs[OUT_TOTAL] = {
    {"count", RKALGO_INT, 0, nullptr, "number of blobs", 0, 0, 0},
    {"largestArea", RKALGO_DOUBLE, 0, nullptr, "area of the largest blob in pixels (0 without blobs)", 0, 0, 0},
    {"centroid", RKALGO_POINT, 0, nullptr, "centroid of the largest blob; (-1,-1) without blobs", 0, 0, 0},
    {"overlay", RKALGO_IMAGE, 0, nullptr, "the image with ROI and blobs drawn", 0, 0, 0},
};
const RkAlgoDescriptor kDescriptor = {RKALGO_ABI_VERSION, "blobcount", "Counts blobs inside the ROI", IN_COUNT, kInputs,
                                      OUT_TOTAL,          kOutputs};

// The body behind the guarded entry point: in and out hold the declared counts, src is not empty.
std::string inspect(const cv::Mat& src, const RkAlgoValue* in, RkAlgoValue* out)
{
    const cv::Mat grey = rkhost::algo::toGrey(src);
    const int threshold = int(in[IN_THRESHOLD].i);
    cv::Mat binary;
    // The comparison is strict: at threshold 128 a pixel of 128 stays out and 129 belongs to a
    // blob; inverted, 128 belongs and 129 does not.
    cv::threshold(grey, binary, threshold, kMaxGrey, in[IN_INVERT].i ? cv::THRESH_BINARY_INV : cv::THRESH_BINARY);
    // Masking follows thresholding because blacked-out grey pixels would become blobs when
    // inverted. A blob crossing the ROI's edge counts only with its inside part.
    binary &= rkhost::algo::roiMask(grey.size(), in[IN_ROI]);

    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 8, CV_32S);
    int count = 0, largest = -1;
    double largestArea = 0;
    // Label 0 is the background, so blobs start at 1 and largest = -1 can mean none.
    for (int l = 1; l < n; ++l) {
        const double area = stats.at<int>(l, cv::CC_STAT_AREA);
        if (area < in[IN_MIN_AREA].d[0])
            continue;
        ++count;
        // On equal areas the lower label stays the largest.
        if (area > largestArea) {
            largestArea = area;
            largest = l;
        }
    }
    cv::Mat overlay = rkhost::algo::overlayBase(src, in[IN_ROI]);
    for (int l = 1; l < n; ++l) {
        if (stats.at<int>(l, cv::CC_STAT_AREA) < in[IN_MIN_AREA].d[0])
            continue;
        std::vector<std::vector<cv::Point>> contours;
        // Only outer contours are drawn; holes get no outline.
        cv::findContours(labels == l, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
        cv::drawContours(overlay, contours, -1, l == largest ? rkhost::algo::kFoundColor : rkhost::algo::kOtherColor,
                         rkhost::algo::kOverlayLineWidth);
    }
    out[OUT_COUNT].i = count;
    out[OUT_LARGEST_AREA].d[0] = largestArea;
    out[OUT_CENTROID].d[0] = largest > 0 ? centroids.at<double>(largest, 0) : -1;
    out[OUT_CENTROID].d[1] = largest > 0 ? centroids.at<double>(largest, 1) : -1;
    if (largest > 0)
        cv::drawMarker(overlay, cv::Point(cvRound(out[OUT_CENTROID].d[0]), cvRound(out[OUT_CENTROID].d[1])),
                       rkhost::algo::kFoundColor, cv::MARKER_CROSS, 20, rkhost::algo::kOverlayLineWidth);
    out[OUT_OVERLAY].image = rkhost::algo::exportImage(overlay);
    return {};
}

} // namespace

RK_SAMPLE_ALGORITHM_ENTRIES(kDescriptor, inspect)
