// SPDX-License-Identifier: Apache-2.0
// edgewidth: with two ROIs (a radial pair), finds the strongest edge inside each ROI along
// the line through both centres and reports the distance between the two edges.
#include "algorithms/algocommon.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

enum Input { IN_ROI, IN_NOMINAL, IN_TOLERANCE, IN_MIN_CONTRAST, IN_COUNT };
enum Output { OUT_WIDTH, OUT_PASS, OUT_EDGE_A, OUT_EDGE_B, OUT_OVERLAY, OUT_TOTAL };

constexpr double kSampleStep = 0.25; // profile sampling along the line, pixels
constexpr double kHalfBase = 0.5;    // half distance of the central difference, pixels
constexpr int kBlurSize = 3;

const RkAlgoParamDesc kInputs[IN_COUNT] = {
    {"ROI", RKALGO_ROI, 0, nullptr, "two ROIs, one on each edge (a radial pair)", 0, 0, 0},
    {"nominal", RKALGO_DOUBLE, 100, nullptr, "expected width in pixels", 0, 100000, 0.01},
    {"tolerance", RKALGO_DOUBLE, 2, nullptr, "allowed deviation from the nominal width in pixels", 0, 10000, 0.01},
    {"minContrast", RKALGO_DOUBLE, 20, nullptr, "grey-level step an edge needs", 1, 255, 1},
};
const RkAlgoParamDesc kOutputs[OUT_TOTAL] = {
    {"width", RKALGO_DOUBLE, 0, nullptr, "distance between the two edges in pixels", 0, 0, 0},
    {"pass", RKALGO_BOOLEAN, 0, nullptr, "the width lies within nominal +- tolerance", 0, 0, 0},
    {"edgeA", RKALGO_POINTF, 0, nullptr, "edge found in the first ROI", 0, 0, 0},
    {"edgeB", RKALGO_POINTF, 0, nullptr, "edge found in the second ROI", 0, 0, 0},
    {"overlay", RKALGO_IMAGE, 0, nullptr, "the image with ROIs, line and edges drawn", 0, 0, 0},
};
const RkAlgoDescriptor kDescriptor = {RKALGO_ABI_VERSION,
                                      "edgewidth",
                                      "Distance between the edges in two ROIs along the line through them",
                                      IN_COUNT,
                                      kInputs,
                                      OUT_TOTAL,
                                      kOutputs};

double sample(const cv::Mat& grey, double x, double y)
{
    // Bilinear interpolation, clamped at the border.
    x = std::min(std::max(x, 0.0), double(grey.cols - 1));
    y = std::min(std::max(y, 0.0), double(grey.rows - 1));
    const int x0 = int(x), y0 = int(y);
    const int x1 = std::min(x0 + 1, grey.cols - 1), y1 = std::min(y0 + 1, grey.rows - 1);
    const double fx = x - x0, fy = y - y0;
    const double top = grey.at<uchar>(y0, x0) * (1 - fx) + grey.at<uchar>(y0, x1) * fx;
    const double bottom = grey.at<uchar>(y1, x0) * (1 - fx) + grey.at<uchar>(y1, x1) * fx;
    return top * (1 - fy) + bottom * fy;
}

// Where the line through a ROI starts or ends: a polygon's bounding-box centre, else the
// shape's own centre.
cv::Point2d shapeCentre(const RkAlgoShape& s)
{
    if (s.type != RKALGO_SHAPE_POLYGON)
        return cv::Point2d(s.values[0], s.values[1]);
    const cv::Rect2f box = cv::boundingRect(rkhost::algo::shapeVertices(s));
    return cv::Point2d(box.x + box.width / 2.0, box.y + box.height / 2.0);
}

// How far a shape reaches from its centre.
double shapeReach(const RkAlgoShape& s)
{
    switch (s.type) {
    case RKALGO_SHAPE_RECT:
    case RKALGO_SHAPE_ROTATED_RECT:
        return std::hypot(s.values[2], s.values[3]) / 2.0;
    case RKALGO_SHAPE_CIRCLE:
        return std::fabs(s.values[2]); // sizes count by their magnitude
    case RKALGO_SHAPE_RING:
        return s.values[3];
    case RKALGO_SHAPE_POLYGON: {
        const cv::Point2d c = shapeCentre(s);
        double reach = 0;
        for (int i = 0; i + 1 < s.valueCount; i += 2)
            reach = std::max(reach, std::hypot(s.values[i] - c.x, s.values[i + 1] - c.y));
        return reach;
    }
    default:
        return std::max(std::fabs(s.values[2]), std::fabs(s.values[3]));
    }
}

bool inMask(const cv::Mat& mask, const cv::Point2d& p)
{
    const int x = cvRound(p.x), y = cvRound(p.y);
    return x >= 0 && y >= 0 && x < mask.cols && y < mask.rows && mask.at<uchar>(y, x);
}

// Position t (along the unit direction from origin) of the strongest edge inside a shape
// (given as its mask).
bool strongestEdge(const cv::Mat& grey, const cv::Point2d& origin, const cv::Point2d& dir, const cv::Mat& shape,
                   double tFrom, double tTo, double minContrast, double* tEdge)
{
    std::vector<double> ts, gs;
    for (double t = tFrom; t <= tTo; t += kSampleStep) {
        const cv::Point2d p = origin + dir * t;
        if (!inMask(shape, p))
            continue;
        const cv::Point2d a = origin + dir * (t + kHalfBase), b = origin + dir * (t - kHalfBase);
        ts.push_back(t);
        gs.push_back(std::fabs(sample(grey, a.x, a.y) - sample(grey, b.x, b.y)));
    }
    if (gs.empty())
        return false;
    size_t best = 0;
    for (size_t i = 1; i < gs.size(); ++i)
        if (gs[i] > gs[best])
            best = i;
    // The step across two pixels around the edge tells whether it is an edge at all.
    const cv::Point2d e = origin + dir * ts[best];
    const cv::Point2d after = e + dir * 2.0, before = e - dir * 2.0;
    if (std::fabs(sample(grey, after.x, after.y) - sample(grey, before.x, before.y)) < minContrast)
        return false;
    double t = ts[best];
    if (best > 0 && best + 1 < gs.size()) { // parabola through the peak and its neighbours
        const double l = gs[best - 1], c = gs[best], r = gs[best + 1];
        const double denom = l - 2 * c + r;
        if (std::fabs(denom) > 1e-9)
            t += 0.5 * (l - r) / denom * kSampleStep;
    }
    *tEdge = t;
    return true;
}

// The body behind the guarded entry point: in and out hold the declared counts, src is not empty.
std::string inspect(const cv::Mat& src, const RkAlgoValue* in, RkAlgoValue* out)
{
    const RkAlgoValue& roi = in[IN_ROI];
    if (roi.shapeCount < 2 || !roi.shapes) {
        return "needs two ROIs (a radial pair)";
    }
    const RkAlgoShape& sa = roi.shapes[0];
    const RkAlgoShape& sb = roi.shapes[1];
    const cv::Point2d a = shapeCentre(sa), b = shapeCentre(sb);
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length < 1.0) {
        return "the two ROIs share their centre";
    }
    const cv::Point2d dir = (b - a) / length;
    cv::Mat grey;
    cv::GaussianBlur(rkhost::algo::toGrey(src), grey, cv::Size(kBlurSize, kBlurSize), 0);
    // A ROI reaches at most across the image; that bounds the samples taken.
    const double diagonal = std::hypot(double(grey.cols), double(grey.rows));
    const double reachA = std::min(shapeReach(sa), diagonal), reachB = std::min(shapeReach(sb), diagonal);
    double ta = 0, tb = 0;
    const double minContrast = in[IN_MIN_CONTRAST].d[0];
    if (!strongestEdge(grey, a, dir, rkhost::algo::shapeMask(grey.size(), sa), -reachA, reachA, minContrast, &ta)) {
        return "no edge in the first ROI";
    }
    if (!strongestEdge(grey, a, dir, rkhost::algo::shapeMask(grey.size(), sb), length - reachB, length + reachB,
                       minContrast, &tb)) {
        return "no edge in the second ROI";
    }
    const cv::Point2d ea = a + dir * ta, eb = a + dir * tb;
    const double width = std::fabs(tb - ta);
    out[OUT_WIDTH].d[0] = width;
    out[OUT_PASS].i = std::fabs(width - in[IN_NOMINAL].d[0]) <= in[IN_TOLERANCE].d[0] ? 1 : 0;
    out[OUT_EDGE_A].d[0] = ea.x;
    out[OUT_EDGE_A].d[1] = ea.y;
    out[OUT_EDGE_B].d[0] = eb.x;
    out[OUT_EDGE_B].d[1] = eb.y;
    cv::Mat overlay = rkhost::algo::overlayBase(src, roi);
    cv::line(overlay, cv::Point(cvRound(a.x), cvRound(a.y)), cv::Point(cvRound(b.x), cvRound(b.y)),
             rkhost::algo::kLineColor, 1);
    const cv::Scalar verdict = out[OUT_PASS].i ? rkhost::algo::kOtherColor : rkhost::algo::kFoundColor;
    for (const cv::Point2d& e : {ea, eb})
        cv::drawMarker(overlay, cv::Point(cvRound(e.x), cvRound(e.y)), verdict, cv::MARKER_TILTED_CROSS, 14,
                       rkhost::algo::kOverlayLineWidth);
    out[OUT_OVERLAY].image = rkhost::algo::exportImage(overlay);
    return {};
}

} // namespace

RK_SAMPLE_ALGORITHM_ENTRIES(kDescriptor, inspect)
