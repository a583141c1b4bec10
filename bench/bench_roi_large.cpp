// SPDX-License-Identifier: Apache-2.0
// The ROI editor at line scale: loading 1,000 ROIs on a 5 MP grey image, one wheel step with
// its repaint, and undoing a move of 20,000 selected ROIs, each against a bare QGraphicsScene
// doing the least that shows the same (a Grayscale8 pixmap, QGraphicsRectItems, a QUndoStack).
#include "roi/roihistory.h"
#include "roi/roiscene.h"
#include "support/app.h"

#include <opencv2/core.hpp>

#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QUndoCommand>
#include <QUndoStack>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kImageWidth = 2448; // a 5-megapixel camera frame
constexpr int kImageHeight = 2048;
constexpr int kRoiWidth = 40;
constexpr int kRoiHeight = 30;
constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;
constexpr int kWheelNotch = 120;
constexpr double kZoomStep = 1.1;
constexpr QPointF kMoveStep{5, 3};

cv::Mat greyImage()
{
    cv::Mat mat(kImageHeight, kImageWidth, CV_8UC1);
    cv::RNG(12345).fill(mat, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(256));
    return mat;
}

QPointF roiCentre(int i) { return QPointF(50 + (i * 37) % (kImageWidth - 100), 50 + (i * 53) % (kImageHeight - 100)); }

// n rectangles spread over the image.
RK_DETECTOR_ROI_DATA roiValue(int n, const cv::Mat& image)
{
    RK_DETECTOR_ROI_DATA data;
    for (int i = 0; i < n; ++i) {
        const QPointF c = roiCentre(i);
        RoiShape shape;
        shape.type = 0;
        shape.values = QList<float>{float(c.x()), float(c.y()), kRoiWidth, kRoiHeight};
        data.groups.append(QList<RoiShape>{shape});
    }
    data.image = image;
    return data;
}

// The bare way to show a grey matrix with n rectangles: wrap it as a Grayscale8 image, make the
// pixmap without conversion, add one QGraphicsRectItem per ROI.
void fillBareScene(QGraphicsScene& scene, const cv::Mat& image, int n)
{
    if (!image.empty()) {
        const QImage wrapped(image.data, image.cols, image.rows, int(image.step), QImage::Format_Grayscale8);
        QGraphicsPixmapItem* pixmap = scene.addPixmap(QPixmap::fromImage(wrapped, Qt::NoFormatConversion));
        pixmap->setOffset(-image.cols * 0.5, -image.rows * 0.5);
        scene.setSceneRect(-image.cols / 2, -image.rows / 2, image.cols, image.rows);
    }
    const double halfW = kImageWidth / 2, halfH = kImageHeight / 2;
    for (int i = 0; i < n; ++i) {
        auto* item = new QGraphicsRectItem(-kRoiWidth / 2.0, -kRoiHeight / 2.0, kRoiWidth, kRoiHeight);
        item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
        scene.addItem(item);
        item->setPos(roiCentre(i) - QPointF(halfW, halfH));
    }
}

std::unique_ptr<QGraphicsView> shownView(QGraphicsScene* scene)
{
    std::unique_ptr<QGraphicsView> view(new QGraphicsView(scene));
    view->setRenderHint(QPainter::Antialiasing);
    view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    view->resize(kViewWidth, kViewHeight);
    rkbench::showExposed(view.get());
    const double scale = std::min(double(kViewWidth) / kImageWidth, double(kViewHeight) / kImageHeight);
    view->setTransform(QTransform::fromScale(scale, scale));
    QCoreApplication::processEvents();
    return view;
}

void selectAll(QGraphicsScene& scene)
{
    for (QGraphicsItem* item : scene.items())
        if (item->flags() & QGraphicsItem::ItemIsSelectable)
            item->setSelected(true);
}

// A wheel notch over the middle of the view, in or out.
void wheelStep(QGraphicsView* view, bool in)
{
    const QPointF at(kViewWidth / 2, kViewHeight / 2);
    QWheelEvent event(at, view->viewport()->mapToGlobal(at.toPoint()), QPoint(),
                      QPoint(0, in ? kWheelNotch : -kWheelNotch), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(view->viewport(), &event);
}

// The bare undo of a move: the moved items with their positions before and after.
class BareMove : public QUndoCommand {
public:
    BareMove(std::vector<QGraphicsItem*> moved, std::vector<QPointF> from)
        : items(std::move(moved)), before(std::move(from))
    {
        for (QGraphicsItem* i : items)
            after.push_back(i->pos());
    }
    void undo() override
    {
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i]->setPos(before[i]);
    }
    void redo() override
    {
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i]->setPos(after[i]);
    }

private:
    std::vector<QGraphicsItem*> items;
    std::vector<QPointF> before;
    std::vector<QPointF> after;
};

struct Inputs {
    cv::Mat image = greyImage();
    RK_DETECTOR_ROI_DATA grey1k = roiValue(1000, image);
    std::unique_ptr<RoiScene> ours;
    std::unique_ptr<QGraphicsScene> bare;

    std::unique_ptr<RoiScene> zoomOurs;
    std::unique_ptr<QGraphicsScene> zoomBare;
    std::unique_ptr<QGraphicsView> zoomOursView;
    std::unique_ptr<QGraphicsView> zoomBareView;
    bool oursIn = true;
    bool bareIn = true;

    std::unique_ptr<RoiScene> undoOurs;
    std::unique_ptr<QUndoStack> undoOursStack;
    std::unique_ptr<rk::RoiEditHistory> history;
    std::unique_ptr<QGraphicsScene> undoBare;
    std::unique_ptr<QUndoStack> undoBareStack;
};

// 20,000 ROIs loaded, all selected, moved once and the move recorded.
void prepareOursUndo(Inputs& in)
{
    RoiScene& scene = *in.undoOurs;
    in.history->checkpoint();
    for (QGraphicsItem* item : scene.selectedItems())
        item->moveBy(kMoveStep.x(), kMoveStep.y());
    in.history->checkpoint(RoiEdit::Move);
}

void prepareBareUndo(Inputs& in)
{
    std::vector<QGraphicsItem*> moved;
    std::vector<QPointF> from;
    for (QGraphicsItem* item : in.undoBare->selectedItems()) {
        moved.push_back(item);
        from.push_back(item->pos());
        item->moveBy(kMoveStep.x(), kMoveStep.y());
    }
    in.undoBareStack->push(new BareMove(std::move(moved), std::move(from)));
}

std::shared_ptr<void> registerAll()
{
    auto owned = std::make_shared<Inputs>();
    Inputs& in = *owned;

    rkbench::registerPair("roi_load_1k_5mp", 2,
                          {[&in] { in.ours->loadRois(in.grey1k); },
                           [&in] {
                               in.ours.reset(new RoiScene);
                           }},
                          {[&in] { fillBareScene(*in.bare, in.image, 1000); },
                           [&in] {
                               in.bare.reset(new QGraphicsScene);
                           }});

    in.zoomOurs.reset(new RoiScene);
    in.zoomOursView = shownView(in.zoomOurs.get());
    in.zoomOurs->setView(in.zoomOursView.get());
    in.zoomOurs->loadRois(in.grey1k);
    in.zoomBare.reset(new QGraphicsScene);
    fillBareScene(*in.zoomBare, in.image, 1000);
    in.zoomBareView = shownView(in.zoomBare.get());
    // In and out in turn, so that the scale stays where it started.
    rkbench::registerPair("roi_zoom_repaint_1k", 1.5,
                          {[&in] {
                               wheelStep(in.zoomOursView.get(), in.oursIn);
                               in.oursIn = !in.oursIn;
                               in.zoomOursView->viewport()->repaint();
                           },
                           {}},
                          {[&in] {
                               const double f = in.bareIn ? kZoomStep : 1 / kZoomStep;
                               in.bareIn = !in.bareIn;
                               in.zoomBareView->scale(f, f);
                               in.zoomBareView->viewport()->repaint();
                           },
                           {}});

    in.undoOurs.reset(new RoiScene);
    in.undoOursStack.reset(new QUndoStack);
    in.history.reset(new rk::RoiEditHistory(in.undoOurs.get(), in.undoOursStack.get()));
    in.undoOurs->loadRois(roiValue(20000, in.image));
    selectAll(*in.undoOurs);
    in.undoBare.reset(new QGraphicsScene);
    in.undoBareStack.reset(new QUndoStack);
    fillBareScene(*in.undoBare, in.image, 20000);
    selectAll(*in.undoBare);
    rkbench::PairOptions few;
    few.iterations = 1;
    rkbench::registerPair("roi_20k_undo_move", 3,
                          {[&in] { in.history->undo(); },
                           [&in] {
                               prepareOursUndo(in);
                           }},
                          {[&in] { in.undoBareStack->undo(); },
                           [&in] {
                               prepareBareUndo(in);
                           }},
                          few);
    return owned;
}

} // namespace

int main(int argc, char** argv) { return rkbench::runWithApplication(argc, argv, registerAll); }
