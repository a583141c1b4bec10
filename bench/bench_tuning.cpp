// SPDX-License-Identifier: Apache-2.0
// Tuning tools against bare OpenCV and Qt doing their essential work, on a 20 MP grey image: a
// 2,000 px line profile with its edges against cv::remap along the same line and a 1-D cv::Sobel;
// the ROI-masked histogram against cv::calcHist with the same mask; one step of a threshold drag
// (the mask, the overlay above the image, a repaint) against cv::threshold, a QImage wrap, a
// pixmap item update and a repaint.

#include "imaging/histogram.h"
#include "imaging/lineprofile.h"
#include "imaging/maskoverlayitem.h"
#include "imaging/rkimgviewer.h"
#include "imaging/thresholdmask.h"
#include "imaging/viewerhelpers.h"
#include "imaging/vieweroverlay.h"
#include "support/app.h"
#include "support/frames.h"
#include "support/pairbench.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <memory>

namespace {

// Profiles per timed call, so that one call lasts long enough to time well.
constexpr int kProfilesPerCall = 50;
constexpr double kProfileLength = 2000;

void bareProfile(const cv::Mat& image, const QLineF& line)
{
    const int n = int(std::floor(line.length())) + 1;
    cv::Mat mapX(1, n, CV_32F), mapY(1, n, CV_32F);
    const QPointF step = QPointF(line.dx(), line.dy()) / line.length();
    for (int i = 0; i < n; ++i) {
        mapX.at<float>(0, i) = float(line.x1() + step.x() * i);
        mapY.at<float>(0, i) = float(line.y1() + step.y() * i);
    }
    cv::Mat sampled, values, derivative;
    cv::remap(image, sampled, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    sampled.convertTo(values, CV_32F);
    cv::Sobel(values, derivative, CV_32F, 1, 0, 3, 1, 0, cv::BORDER_REPLICATE);
    double low = 0, high = 0;
    cv::minMaxLoc(derivative, &low, &high);
    benchmark::DoNotOptimize(high);
}

constexpr QSize kViewSize(800, 600);
const QColor kOverlayColour(255, 40, 40, 110);

// The designer's viewer with the image and the threshold overlay above it, and a bare view with
// the same image and a pixmap item for the bare threshold picture.
struct OverlayRig {
    cv::Mat image;
    rkImgViewer viewer;
    rk::MaskOverlayItem* overlay = new rk::MaskOverlayItem;
    QGraphicsScene bareScene;
    QGraphicsView bareView{&bareScene};
    QGraphicsPixmapItem* bareImage = nullptr;
    QGraphicsPixmapItem* bareMask = nullptr;
    int step = 0;

    explicit OverlayRig(const cv::Mat& grey) : image(grey)
    {
        viewer.resize(kViewSize);
        rkbench::showExposed(&viewer);
        showMatInViewer(image, &viewer);
        rk::placeOnImage(&viewer, overlay);
        bareView.resize(kViewSize);
        const QImage wrapped(image.data, image.cols, image.rows, int(image.step), QImage::Format_Grayscale8);
        bareImage = bareScene.addPixmap(QPixmap::fromImage(wrapped));
        bareMask = bareScene.addPixmap(QPixmap());
        bareMask->setOpacity(kOverlayColour.alphaF());
        bareView.fitInView(bareImage, Qt::KeepAspectRatio);
        rkbench::showExposed(&bareView);
    }

    // Each step moves the threshold, as a drag does.
    double nextThreshold() { return 60 + (step++ % 128); }

    void ours()
    {
        rk::ThresholdRule rule;
        rule.low = nextThreshold();
        overlay->setMask(rk::thresholdMask(image, rule), kOverlayColour);
        viewer.viewport()->repaint();
    }

    void bare()
    {
        cv::Mat mask;
        cv::threshold(image, mask, nextThreshold(), 255, cv::THRESH_BINARY);
        const QImage wrapped(mask.data, mask.cols, mask.rows, int(mask.step), QImage::Format_Grayscale8);
        bareMask->setPixmap(QPixmap::fromImage(wrapped));
        bareView.viewport()->repaint();
    }
};

std::shared_ptr<void> registerTuningPairs()
{
    auto image = std::make_shared<cv::Mat>(rkbench::noiseMat(rkbench::kFrame20mp, 1));
    // A diagonal line, so that the samples fall between pixels.
    const double angle = 25.0 * M_PI / 180.0;
    const QPointF from(1000, 3000);
    const QLineF line(from, from + QPointF(std::cos(angle), -std::sin(angle)) * kProfileLength);
    rkbench::Side ours{[image, line] {
                           for (int i = 0; i < kProfilesPerCall; ++i) {
                               const rk::LineProfile p = rk::profileAlong(*image, line);
                               benchmark::DoNotOptimize(p.rising.position);
                           }
                       },
                       {}};
    rkbench::Side bare{[image, line] {
                           for (int i = 0; i < kProfilesPerCall; ++i)
                               bareProfile(*image, line);
                       },
                       {}};
    rkbench::registerPair("line_profile_20mp", 1.5, ours, bare);

    // A rotated rectangle over a quarter of the image: the mask is the window's (made once per
    // image), the histogram is made on every new frame.
    RoiShape roi;
    roi.type = 3;
    roi.values = {2736, 1824, 2600, 1800, 20};
    auto mask = std::make_shared<cv::Mat>(rk::roiShapesMask({roi}, image->size()));
    rkbench::registerPair("histogram_roi_20mp", 1.3,
                          {[image, mask] {
                               const rk::Histogram h = rk::computeHistogram(*image, *mask);
                               benchmark::DoNotOptimize(h.pixels);
                           },
                           {}},
                          {[image, mask] {
                               cv::Mat bins;
                               const int channel = 0;
                               const int size = rk::kHistogramBins;
                               const float span[] = {0.0f, 256.0f};
                               const float* ranges[] = {span};
                               cv::calcHist(image.get(), 1, &channel, *mask, bins, 1, &size, ranges);
                               benchmark::DoNotOptimize(bins.data);
                           },
                           {}});

    auto rig = std::make_shared<OverlayRig>(*image);
    rkbench::registerPair("threshold_overlay_20mp", 1.3, {[rig] { rig->ours(); }, {}}, {[rig] { rig->bare(); }, {}});
    return rig;
}

} // namespace

int main(int argc, char** argv) { return rkbench::runWithApplication(argc, argv, registerTuningPairs); }
