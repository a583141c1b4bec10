// SPDX-License-Identifier: Apache-2.0
// Loading and repainting the ROI scene against a bare QGraphicsScene doing the least that shows
// the same: a pixmap of the image and one QGraphicsRectItem per ROI. Each pair times both sides
// alternately in every repetition and reports the median of the per-repetition ratios.
#include "roi/roiscene.h"
#include "support/app.h"
#include "support/frames.h"
#include "support/roiscenes.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsView>

#include <algorithm>
#include <memory>

namespace {

constexpr int kImageWidth = rkbench::kFrame5mp.width; // a 5-megapixel camera frame
constexpr int kImageHeight = rkbench::kFrame5mp.height;
constexpr int kRoiWidth = 40;
constexpr int kRoiHeight = 30;
constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;

cv::Mat referenceImage() { return rkbench::noiseMat(rkbench::kFrame5mp, 3); }

const QSize kImageSize(kImageWidth, kImageHeight);
const QSize kViewSize(kViewWidth, kViewHeight);

QPointF roiCentre(int i) { return rkbench::spreadRoiCentre(i, kImageSize); }

// n ROIs of the three shapes in turn, all inside the image.
RK_DETECTOR_ROI_DATA roiValue(int n, const cv::Mat& image)
{
    RK_DETECTOR_ROI_DATA data;
    for (int i = 0; i < n; ++i) {
        const QPointF c = roiCentre(i);
        RoiShape shape;
        shape.type = i % 3;
        const float x = float(c.x()), y = float(c.y());
        shape.values = shape.type == 0   ? QList<float>{x, y, kRoiWidth, kRoiHeight}
                       : shape.type == 1 ? QList<float>{x, y, kRoiHeight / 2}
                                         : QList<float>{x, y, kRoiWidth / 2, kRoiHeight / 2};
        data.groups.append(QList<RoiShape>{shape});
    }
    data.image = image;
    return data;
}

// The bare way to show a BGR matrix with n rectangles: convert into a QImage, make the pixmap,
// add one QGraphicsRectItem per ROI.
void fillBareScene(QGraphicsScene& scene, const cv::Mat& image, int n)
{
    if (!image.empty()) {
        QImage converted(image.cols, image.rows, QImage::Format_ARGB32);
        cv::Mat wrapped(image.rows, image.cols, CV_8UC4, converted.bits(), size_t(converted.bytesPerLine()));
        cv::cvtColor(image, wrapped, cv::COLOR_BGR2BGRA);
        QGraphicsPixmapItem* pixmap = scene.addPixmap(QPixmap::fromImage(converted));
        pixmap->setOffset(-image.cols * 0.5, -image.rows * 0.5);
        scene.setSceneRect(-image.cols / 2, -image.rows / 2, image.cols, image.rows);
    }
    rkbench::addBareRois(scene, n, kImageSize, QSizeF(kRoiWidth, kRoiHeight), QPointF(image.cols / 2, image.rows / 2));
}

std::unique_ptr<QGraphicsView> shownView(QGraphicsScene* scene)
{
    return rkbench::shownFittedView(scene, kViewSize, kImageSize);
}

struct Inputs {
    cv::Mat image = referenceImage();
    RK_DETECTOR_ROI_DATA with1k = roiValue(1000, image);
    RK_DETECTOR_ROI_DATA without1k = roiValue(1000, cv::Mat());
    RK_DETECTOR_ROI_DATA without2k = roiValue(2000, cv::Mat());
    std::unique_ptr<RoiScene> ours;
    std::unique_ptr<QGraphicsScene> bare;
    std::unique_ptr<RoiScene> paintedOurs;
    std::unique_ptr<QGraphicsScene> paintedBare;
    std::unique_ptr<QGraphicsView> oursView;
    std::unique_ptr<QGraphicsView> bareView;
};

std::shared_ptr<void> registerAll()
{
    auto owned = std::make_shared<Inputs>();
    Inputs& in = *owned;
    // Each load goes into a new scene; the previous one is destroyed outside the timing.
    const auto newOurs = [&in] {
        in.ours.reset(new RoiScene);
    };
    const auto newBare = [&in] {
        in.bare.reset(new QGraphicsScene);
    };

    rkbench::registerPair("roi_load_1k", 2, {[&in] { in.ours->loadRois(in.with1k); }, newOurs},
                          {[&in] { fillBareScene(*in.bare, in.image, 1000); }, newBare});
    rkbench::registerPair("roi_load_1k_noimage", 2, {[&in] { in.ours->loadRois(in.without1k); }, newOurs},
                          {[&in] { fillBareScene(*in.bare, cv::Mat(), 1000); }, newBare});
    rkbench::registerPair("roi_scaling", 2.2, {[&in] { in.ours->loadRois(in.without2k); }, newOurs},
                          {[&in] { in.ours->loadRois(in.without1k); }, newOurs});

    in.paintedOurs.reset(new RoiScene);
    in.paintedOurs->loadRois(in.with1k);
    in.paintedBare.reset(new QGraphicsScene);
    fillBareScene(*in.paintedBare, in.image, 1000);
    in.oursView = shownView(in.paintedOurs.get());
    in.bareView = shownView(in.paintedBare.get());
    rkbench::registerPair("roi_repaint_1k", 1.5, {[&in] { in.oursView->viewport()->repaint(); }, {}},
                          {[&in] { in.bareView->viewport()->repaint(); }, {}});
    return owned;
}

} // namespace

int main(int argc, char** argv) { return rkbench::runWithApplication(argc, argv, registerAll); }
