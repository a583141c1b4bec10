// SPDX-License-Identifier: Apache-2.0
// The ROI editor at line scale: loading 1,000 ROIs on a 5 MP grey image, one wheel step with
// its repaint, undoing a move of 20,000 selected ROIs and OK with 20,000 selected, each against a
// bare QGraphicsScene doing the least that shows the same (a Grayscale8 pixmap, QGraphicsRectItems,
// a QUndoStack, a read-out of the items), and the same at 1,000 and 5,000 ROIs for information.
#include "roi/roigeometry.h"
#include "roi/roihistory.h"
#include "roi/roiscene.h"
#include "support/app.h"
#include "support/frames.h"
#include "support/roiscenes.h"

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

constexpr int kImageWidth = rkbench::kFrame5mp.width; // a 5-megapixel camera frame
constexpr int kImageHeight = rkbench::kFrame5mp.height;
constexpr int kRoiWidth = 40;
constexpr int kRoiHeight = 30;
constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;
constexpr int kWheelNotch = 120;
constexpr double kZoomStep = 1.1;
constexpr QPointF kMoveStep{5, 3};

cv::Mat greyImage() { return rkbench::noiseMat(rkbench::kFrame5mp, 1); }

const QSize kImageSize(kImageWidth, kImageHeight);
const QSize kViewSize(kViewWidth, kViewHeight);

QPointF roiCentre(int i) { return rkbench::spreadRoiCentre(i, kImageSize); }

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
    rkbench::addBareRois(scene, n, kImageSize, QSizeF(kRoiWidth, kRoiHeight),
                         QPointF(kImageWidth / 2, kImageHeight / 2));
}

std::unique_ptr<QGraphicsView> shownView(QGraphicsScene* scene)
{
    std::unique_ptr<QGraphicsView> view = rkbench::shownFittedView(scene, kViewSize, kImageSize);
    view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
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

// One scene of each side with n ROIs, all selected, for undo: ours with the editor's history.
struct UndoScenes {
    std::unique_ptr<RoiScene> ours;
    std::unique_ptr<QUndoStack> oursStack;
    std::unique_ptr<rk::RoiEditHistory> history;
    std::unique_ptr<QGraphicsScene> bare;
    std::unique_ptr<QUndoStack> bareStack;
};

// Each side's scene for OK; OK takes the ROIs off ours, so both are made again for every run.
struct OkScenes {
    RK_DETECTOR_ROI_DATA rois;
    std::unique_ptr<RoiScene> ours;
    std::unique_ptr<QGraphicsScene> bare;
    QList<QList<RoiShape>> groups;
};

struct Inputs {
    cv::Mat image = greyImage();
    RK_DETECTOR_ROI_DATA grey1k = roiValue(1000, image);
    std::unique_ptr<RoiScene> ours;
    std::unique_ptr<QGraphicsScene> bare;
    std::vector<std::unique_ptr<RK_DETECTOR_ROI_DATA>> loadValues;

    std::unique_ptr<RoiScene> zoomOurs;
    std::unique_ptr<QGraphicsScene> zoomBare;
    std::unique_ptr<QGraphicsView> zoomOursView;
    std::unique_ptr<QGraphicsView> zoomBareView;
    bool oursIn = true;
    bool bareIn = true;

    std::vector<std::unique_ptr<UndoScenes>> undo;
    std::vector<std::unique_ptr<OkScenes>> ok;
};

// What OK does with the dialog's scene: every entry bound, then the bound ROIs read out top
// down as groups and sorted.
QList<QList<RoiShape>> oursOk(RoiScene& scene, const QSize& imageSize)
{
    QList<QList<RoiShape>> groups;
    if (!scene.allEntriesBound())
        return groups;
    for (const RoiShape& shape : scene.takeBoundRois(imageSize))
        if (shape.type >= 0)
            groups.append(QList<RoiShape>{shape});
    rk::sortRoiGroups(groups);
    return groups;
}

// The bare read-out: every rectangle item, top down, as a rectangle shape in image pixels, sorted.
QList<QList<RoiShape>> bareOk(QGraphicsScene& scene)
{
    QList<QList<RoiShape>> groups;
    const QPointF half(kImageWidth / 2, kImageHeight / 2);
    for (QGraphicsItem* item : scene.items(Qt::DescendingOrder))
        if (auto* rect = qgraphicsitem_cast<QGraphicsRectItem*>(item)) {
            const QRectF r = rect->mapRectToScene(rect->rect());
            const QPointF c = r.center() + half;
            RoiShape shape;
            shape.type = 0;
            shape.values = QList<float>{float(c.x()), float(c.y()), float(r.width()), float(r.height())};
            groups.append(QList<RoiShape>{shape});
        }
    rk::sortRoiGroups(groups);
    return groups;
}

// Selects every selectable item and lets the event loop run once, as the dialog's loop would
// after a select-all (Qt polishes the new handles there).
void selectAllSettled(QGraphicsScene& scene)
{
    selectAll(scene);
    QCoreApplication::processEvents();
}

// All ROIs selected, moved once and the move recorded.
void prepareOursUndo(UndoScenes& s)
{
    s.history->checkpoint();
    for (QGraphicsItem* item : s.ours->selectedItems())
        item->moveBy(kMoveStep.x(), kMoveStep.y());
    s.history->checkpoint(RoiEdit::Move);
}

void prepareBareUndo(UndoScenes& s)
{
    std::vector<QGraphicsItem*> moved;
    std::vector<QPointF> from;
    for (QGraphicsItem* item : s.bare->selectedItems()) {
        moved.push_back(item);
        from.push_back(item->pos());
        item->moveBy(kMoveStep.x(), kMoveStep.y());
    }
    s.bareStack->push(new BareMove(std::move(moved), std::move(from)));
}

void registerLoad(Inputs& in, const std::string& name, int n, double target)
{
    in.loadValues.push_back(std::make_unique<RK_DETECTOR_ROI_DATA>(roiValue(n, in.image)));
    const RK_DETECTOR_ROI_DATA* value = in.loadValues.back().get();
    rkbench::PairOptions options;
    options.iterations = n > 1000 ? 1 : options.iterations;
    rkbench::registerPair(name, target,
                          {[&in, value] { in.ours->loadRois(*value); },
                           [&in] {
                               in.ours.reset(new RoiScene);
                           }},
                          {[&in, n] { fillBareScene(*in.bare, in.image, n); },
                           [&in] {
                               in.bare.reset(new QGraphicsScene);
                           }},
                          options);
}

void registerUndo(Inputs& in, const std::string& name, int n, double target)
{
    in.undo.push_back(std::make_unique<UndoScenes>());
    UndoScenes& s = *in.undo.back();
    s.ours.reset(new RoiScene);
    s.oursStack.reset(new QUndoStack);
    s.history.reset(new rk::RoiEditHistory(s.ours.get(), s.oursStack.get()));
    s.ours->loadRois(roiValue(n, in.image));
    selectAllSettled(*s.ours);
    s.bare.reset(new QGraphicsScene);
    s.bareStack.reset(new QUndoStack);
    fillBareScene(*s.bare, in.image, n);
    selectAllSettled(*s.bare);
    rkbench::PairOptions once;
    once.iterations = 1;
    rkbench::registerPair(name, target,
                          {[&s] { s.history->undo(); },
                           [&s] {
                               prepareOursUndo(s);
                           }},
                          {[&s] { s.bareStack->undo(); },
                           [&s] {
                               prepareBareUndo(s);
                           }},
                          once);
}

void registerOk(Inputs& in, const std::string& name, int n, double target)
{
    in.ok.push_back(std::make_unique<OkScenes>());
    OkScenes& s = *in.ok.back();
    s.rois = roiValue(n, in.image);
    rkbench::PairOptions once;
    once.iterations = 1;
    rkbench::registerPair(name, target,
                          {[&s] { s.groups = oursOk(*s.ours, kImageSize); },
                           [&s] {
                               s.ours.reset(new RoiScene);
                               s.ours->loadRois(s.rois);
                               selectAllSettled(*s.ours);
                           }},
                          {[&s] { s.groups = bareOk(*s.bare); },
                           [&s, &in, n] {
                               s.bare.reset(new QGraphicsScene);
                               fillBareScene(*s.bare, in.image, n);
                               selectAllSettled(*s.bare);
                           }},
                          once);
}

std::shared_ptr<void> registerAll()
{
    auto owned = std::make_shared<Inputs>();
    Inputs& in = *owned;

    registerLoad(in, "roi_load_1k_5mp", 1000, 2);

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

    registerUndo(in, "roi_20k_undo_move", 20000, 3);
    registerOk(in, "roi_20k_ok", 20000, 5);

    // The curves from 1,000 to 20,000 ROIs, for information.
    registerLoad(in, "roi_load_5k_5mp", 5000, rkbench::kNoTarget);
    registerLoad(in, "roi_load_20k_5mp", 20000, rkbench::kNoTarget);
    registerUndo(in, "roi_1k_undo_move", 1000, rkbench::kNoTarget);
    registerUndo(in, "roi_5k_undo_move", 5000, rkbench::kNoTarget);
    registerOk(in, "roi_1k_ok", 1000, rkbench::kNoTarget);
    registerOk(in, "roi_5k_ok", 5000, rkbench::kNoTarget);
    return owned;
}

} // namespace

int main(int argc, char** argv) { return rkbench::runWithApplication(argc, argv, registerAll); }
