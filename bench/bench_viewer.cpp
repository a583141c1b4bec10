// SPDX-License-Identifier: Apache-2.0
// showMatInViewer followed by a repaint of the shown viewer, against bare Qt doing the same
// essential work: wrap the matrix as a Grayscale8 / BGR888 image, QPixmap::fromImage, fit the
// view to it, repaint.

#include "imaging/rkimgviewer.h"
#include "imaging/viewerhelpers.h"
#include "support/app.h"
#include "support/frames.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;

// Order matters: bareView is built on bareScene, so the scene must be declared first, which also
// destroys it after the view.
struct Views {
    rkImgViewer viewer;
    QGraphicsScene bareScene;
    QGraphicsView bareView{&bareScene};
    QGraphicsPixmapItem* bareItem = nullptr;

    Views()
    {
        // The cast gives both list elements one type; without it the type of the braced list could
        // not be deduced.
        for (QGraphicsView* view : {static_cast<QGraphicsView*>(&viewer), &bareView}) {
            view->resize(kViewWidth, kViewHeight);
            // With the scroll bars off the viewport keeps its size while an image is fitted.
            view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            rkbench::showExposed(view);
        }
        // A placeholder owned by the scene; showBare swaps its pixmap instead of adding items, so
        // the scene does not grow from run to run.
        bareItem = bareScene.addPixmap(QPixmap());
    }
};

void showBare(Views& views, const cv::Mat& mat)
{
    // Wraps the matrix without copying, row stride included; fromImage then makes the copy.
    // Anything but one channel is read as 8-bit BGR.
    const QImage wrapped(mat.data, mat.cols, mat.rows, int(mat.step[0]),
                         mat.channels() == 1 ? QImage::Format_Grayscale8 : QImage::Format_BGR888);
    views.bareItem->setPixmap(QPixmap::fromImage(wrapped));
    // Fits to the item's new bounds, so it has to follow setPixmap.
    views.bareView.fitInView(views.bareItem, Qt::KeepAspectRatio);
    views.bareView.viewport()->repaint();
}

std::shared_ptr<void> registerViewerPairs()
{
    auto owned = std::make_shared<Views>();
    Views* views = owned.get();
    for (const rkbench::FrameSize& size : {rkbench::kFrame5mp, rkbench::kFrame20mp}) {
        for (int channels : {1, 3}) {
            // Shared by both closures, which keep the pixels alive until the benchmarks run. All
            // four matrices exist at once, about 100 MB together.
            auto mat = std::make_shared<cv::Mat>(rkbench::noiseMat(size, channels));
            rkbench::Side ours{[views, mat] {
                                   showMatInViewer(*mat, &views->viewer);
                                   views->viewer.viewport()->repaint();
                               },
                               {}};
            rkbench::Side bare{[views, mat] { showBare(*views, *mat); }, {}};
            rkbench::registerPair(rkbench::pairName("viewer_show", channels, size), 1.3, ours, bare);
        }
    }
    return owned;
}

} // namespace

int main(int argc, char** argv) { return rkbench::runWithApplication(argc, argv, registerViewerPairs); }
