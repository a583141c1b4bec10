// SPDX-License-Identifier: Apache-2.0
#include "roi/roiscene.h"

#include "imaging/pixelreadout.h"
#include "imaging/viewmath.h"

#include "imaging/matconvert.h"
#include "imaging/rkimgviewer.h"
#include "imaging/viewerhelpers.h"
#include "imaging/viewmath.h"
#include "roi/drawtools.h"
#include "roi/extraitems.h"
#include "roi/graphicsitems.h"
#include "roi/roigeometry.h"

#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace {

constexpr double kZoomBase = 1.1;
constexpr double kZoomStepExponent = 1.2;
constexpr int kWheelNotch = 120;
constexpr double kRoiZ = 1.0;
constexpr double kCrossPenWidth = 5.0;

// A grey matrix seen as a Grayscale8 image without copying: the image shares the matrix's
// pixels (read only), so the matrix must be kept as long as the image. Null when Qt cannot take
// the rows as they are laid out (not 32-bit aligned).
QImage sharedGreyImage(const cv::Mat& mat)
{
    constexpr std::size_t kRowAlignment = 4;
    if (mat.dims != 2 || mat.type() != CV_8UC1 || mat.step[0] % kRowAlignment != 0 ||
        reinterpret_cast<std::uintptr_t>(mat.data) % kRowAlignment != 0)
        return QImage();
    return QImage(static_cast<const uchar*>(mat.data), mat.cols, mat.rows, int(mat.step[0]), QImage::Format_Grayscale8);
}

} // namespace

RoiScene::RoiScene(QObject* parent) : rk::ToolScene(parent) {}

// The background, the lines and the ROI items belong to the scene and go with it; the ROIs kept
// for undo are deleted here.
RoiScene::~RoiScene()
{
    // The tools, which outlive the scene, must keep nothing of it (an outline being drawn).
    rk::DrawToolbox::instance().releaseScene(this);
    qDeleteAll(retiredRois);
}

// --- loading --------------------------------------------------------------------------------

bool RoiScene::loadRois(RK_DETECTOR_ROI_DATA data)
{
    rk::DrawToolbox::instance().releaseScene(this);
    removeLine(radialLineItem);
    removeLine(crossLineH);
    removeLine(crossLineV);
    clear();
    qDeleteAll(retiredRois);
    retiredRois.clear();
    pixmapItem = nullptr;
    image.reset();
    backgroundLevels = cv::Mat();

    setBackground(data.image);
    updatePixelInfo();
    roiEntries.clear();
    keptAsideGroups.clear();

    const bool haveImage = !rk::isEmptyMat(data.image);
    beginRoiBatch();
    std::vector<std::pair<GraphicsItem*, RoiEntry>> made;
    made.reserve(std::size_t(data.groups.size()));
    for (const QList<RoiShape>& group : data.groups) {
        if (group.isEmpty())
            continue; // nothing to make an item of
        const RoiShape& first = group.first();
        if (rk::roiShapeKnown(first) && !rk::roiShapeLoadable(first)) {
            keptAsideGroups.append(group);
            continue;
        }
        // Only the first shape of a group becomes an item; it is clamped without copying it.
        if (GraphicsItem* item =
                createGroupItem(haveImage ? rk::clampShapeToImage(first, data.image.cols, data.image.rows) : first))
            made.emplace_back(item, RoiEntry{pixelRectOf(item), RoiBindState::Bound}); // while it is at hand
    }
    endRoiBatch();
    // The entries go in by address, each next to the one before, instead of a search per ROI.
    std::sort(made.begin(), made.end(),
              [](const auto& a, const auto& b) { return std::less<GraphicsItem*>()(a.first, b.first); });
    for (const auto& [item, entry] : made)
        roiEntries.insert(roiEntries.constEnd(), item, entry);

    // A pair comes back radially locked, unless one of them is a shape that takes no radial part.
    const bool pair = roiEntries.size() == 2 && !rk::isExtraShape(roiEntries.firstKey()->shapeType) &&
                      !rk::isExtraShape(roiEntries.lastKey()->shapeType);
    if (pair) {
        GraphicsItem* first = roiEntries.firstKey();
        GraphicsItem* last = roiEntries.lastKey();
        const bool firstSmaller = rk::smallerOfPair(rk::truncatedArea(first->boundingRect().size()),
                                                    rk::truncatedArea(last->boundingRect().size())) == 0;
        GraphicsItem* smaller = firstSmaller ? first : last;
        GraphicsItem* larger = firstSmaller ? last : first;
        roiEntries[larger].state = RoiBindState::Bound;
        radialAnchor = larger->scenePos();
        roiEntries[smaller].state = RoiBindState::RadiusLocked;
        radialOrigin = smaller->scenePos();
    } else {
        radialMode = false;
        radialAnchor = QPointF(0, 0);
        radialOrigin = QPointF(0, 0);
    }
    if (positioningLinesShown)
        setPositioningLines(true);
    emit sgLoaded();
    return true;
}

GraphicsItem* RoiScene::createGroupItem(const RoiShape& shape)
{
    if (!rk::roiShapeLoadable(shape))
        return nullptr; // never read past the values or convert a value that does not fit
    QPointF centre;
    GraphicsItem* item = rk::createRoiItemFor(shape, imageHalfWidth, imageHalfHeight, &centre);
    if (!item)
        return nullptr;
    item->bound = true;
    item->locked = true;
    item->setPen(Qt::NoPen);
    item->setZValue(kRoiZ);
    // Made at its place, before it enters the scene (no index or repaint bookkeeping, no change
    // notifications for the move); moved only when a move on the scene would keep it inside.
    item->setPos(hasSceneBounds() ? rk::clampCentreToScene(centre, bounds(), item->extentSize()) : centre);
    addItem(item);
    return item;
}

void RoiScene::setBackground(const cv::Mat& mat)
{
    if (rk::isEmptyMat(mat))
        return;
    // The background is made as the image viewer makes its image: a grey matrix stays grey
    // (Grayscale8) instead of being widened to ARGB32, and is shared rather than copied (the
    // pixmap is the one copy); backgroundLevels keeps the matrix for it.
    QImage shared = sharedGreyImage(mat);
    auto converted = std::make_unique<QImage>(shared.isNull() ? rk::viewerImage(mat) : shared);
    if (converted->isNull())
        return;
    const int w = converted->width();
    const int h = converted->height();
    clear();
    image = std::move(converted);
    backgroundLevels = mat.channels() == 1 ? mat : cv::Mat();
    pixmapItem = addPixmap(rk::viewerPixmap(*image));
    pixmapItem->setOffset(-w * 0.5, -h * 0.5);
    pixmapItem->setPos(0, 0);
    imageHalfWidth = w / 2;
    imageHalfHeight = h / 2;
    imageSize = QSize(w, h);
    if (view)
        fitToView(std::min(double(view->height()) / h, double(view->width()) / w));
    setSceneRect(-(w / 2), -(h / 2), w, h);
}

void RoiScene::fitToView(double scale)
{
    if (view)
        view->setTransform(QTransform::fromScale(scale, scale));
}

// --- coordinates and entries ----------------------------------------------------------------

QPoint RoiScene::toPixel(const QPointF& scenePoint) const
{
    if (!pixmapItem)
        return QPoint(0, 0);
    return rk::viewmath::roundedPoint(pixmapItem->mapFromScene(scenePoint) +
                                      QPointF(imageHalfWidth - 0.5, imageHalfHeight - 0.5));
}

QRectF RoiScene::pixelRectOf(const GraphicsItem* item) const
{
    if (!item)
        return QRectF();
    if (!pixmapItem)
        return QRectF(QPointF(0, 0), QPointF(0, 0)); // every point is pixel (0, 0) without a background
    // A ROI is a top-level item: its position is its scene position.
    const QPointF c = item->parentItem() ? item->scenePos() : item->pos();
    const QSizeF s = item->extentSize();
    const QPointF half(s.width() * 0.5, s.height() * 0.5);
    return QRectF(QPointF(toPixel(c - half)), QPointF(toPixel(c + half)));
}

RoiEntry& RoiScene::entryFor(GraphicsItem* item)
{
    return roiEntries[item]; // a missing item enters as Unbound with an empty rectangle
}

void RoiScene::removeRoi(GraphicsItem* roi)
{
    if (!roi)
        return;
    roiEntries.remove(roi);
    retireRoi(roi);
}

bool RoiScene::allEntriesBound() const
{
    const auto bound =
        std::count_if(roiItems().begin(), roiItems().end(), [](const GraphicsItem* roi) { return roi->bound; });
    return bound == roiEntries.size();
}

QList<RoiShape> RoiScene::takeBoundRois(const QSize& imageSizeOut)
{
    QList<GraphicsItem*> kept;
    const std::vector<GraphicsItem*>& bottomUp = roiStacking();
    std::copy_if(bottomUp.rbegin(), bottomUp.rend(), std::back_inserter(kept),
                 [](const GraphicsItem* roi) { return roi->bound; });
    QList<RoiShape> shapes;
    shapes.reserve(kept.size());
    for (GraphicsItem* roi : kept)
        shapes.append(roi->toRoiShape(imageHalfWidth, imageHalfHeight, imageSizeOut));
    // QGraphicsScene tells of every selected item that leaves it; the selection changes once.
    const bool selectionChanges =
        std::any_of(kept.begin(), kept.end(), [](const GraphicsItem* roi) { return roi->isSelected(); });
    {
        const QSignalBlocker quiet(this);
        for (GraphicsItem* roi : kept)
            removeRoi(roi);
    }
    if (selectionChanges)
        emit selectionChanged();
    return shapes;
}

bool RoiScene::deleteSelectedByKey()
{
    GraphicsItem* roi = rk::singleSelectedRoi(this);
    if (!roi || roi->bound)
        return false;
    // The menu offers "删除" on an Unbound entry only, and deletes an unbound selected ROI.
    const auto entry = roiEntries.constFind(roi);
    if (entry == roiEntries.constEnd() || entry->state != RoiBindState::Unbound)
        return false;
    deleteSelectedRoi();
    return true;
}

void RoiScene::refreshEntry(GraphicsItem* roi, const QPoint& pixel)
{
    emit sgResetItem(pixel, roi->boundingRect().toRect());
    entryFor(roi).pixelRect = pixelRectOf(roi);
}

void RoiScene::updatePixelInfo()
{
    if (!image || !readoutLabel || !image->valid(cursorPixel))
        return;
    const std::optional<int> level = rk::greyLevelAt(backgroundLevels, cursorPixel);
    readoutLabel->setText(level ? rk::viewmath::greyReadoutText(cursorPixel, *level)
                                : rk::viewmath::fullHueReadoutText(cursorPixel, image->pixelColor(cursorPixel)));
}

// --- mouse, keys, wheel ---------------------------------------------------------------------

RoiEdit RoiScene::gestureEdit(DrawKind drawKind) const
{
    if (drawKind != DrawKind::Select)
        return RoiEdit::Draw;
    return DrawTool::shared().editMode == EditMode::Resize ? RoiEdit::Resize : RoiEdit::Move;
}

void RoiScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    emit sgGestureStarting();
    mouseGesture = true;
    const DrawKind kind = currentDrawKind();
    pressEdit = RoiEdit::Move;
    if (kind != DrawKind::Select) {
        pressEdit = RoiEdit::Draw;
        radialMode = false;
        if (DrawTool* tool = toolFor(kind))
            tool->onPress(event, this);
        return;
    }
    if (GraphicsItem* roi = rk::singleSelectedRoi(this)) {
        if (DrawTool* tool = toolFor(DrawKind::Select))
            tool->onPress(event, this);
        pressEdit = gestureEdit(kind);
        if (!roi->locked)
            refreshEntry(roi, toPixel(roi->scenePos()));
        return;
    }
    QGraphicsScene::mousePressEvent(event);
}

void RoiScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    const DrawKind kind = currentDrawKind();
    if (kind == DrawKind::Select) {
        GraphicsItem* roi = rk::singleSelectedRoi(this);
        if (!roi || roi->bound)
            return; // nothing to edit: no read-out, no default handling
    }
    cursorPixel = toPixel(event->scenePos());
    updatePixelInfo();
    if (DrawTool* tool = toolFor(kind))
        tool->onMove(event, this);
    QGraphicsScene::mouseMoveEvent(event);
    // Without a button the sliding ROI of a radial pair follows the pointer: that is an edit too.
    if (kind == DrawKind::Select && radialMode && event->buttons() == Qt::NoButton)
        emit sgEdited(RoiEdit::Slide, rk::singleSelectedRoi(this));
}

void RoiScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (DrawTool* tool = toolFor(currentDrawKind()))
        tool->onRelease(event, this);
    if (GraphicsItem* roi = rk::singleSelectedRoi(this)) {
        refreshEntry(roi, toPixel(event->scenePos()));
        setCurrentDrawKind(DrawKind::Select);
        QGraphicsScene::mouseReleaseEvent(event);
    }
    mouseGesture = false;
    emit sgEdited(pressEdit, rk::singleSelectedRoi(this));
}

void RoiScene::enterMadeShape()
{
    if (GraphicsItem* roi = rk::singleSelectedRoi(this))
        refreshEntry(roi, toPixel(roi->scenePos()));
}

void RoiScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    DrawTool* tool = toolFor(currentDrawKind());
    const rk::ToolEventResult result = tool ? tool->onDoubleClick(event, this) : rk::ToolEventResult::Ignored;
    if (result == rk::ToolEventResult::Ignored) {
        QGraphicsScene::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    if (result == rk::ToolEventResult::ShapeMade) {
        enterMadeShape();
        emit sgEdited(RoiEdit::Draw, rk::singleSelectedRoi(this));
    }
}

void RoiScene::keyPressEvent(QKeyEvent* event)
{
    emit sgGestureStarting();
    // The armed tool may take the key (Enter and Escape while a polygon is drawn); the dialog
    // then sees none of it.
    DrawTool* tool = toolFor(currentDrawKind());
    const rk::ToolEventResult result = tool ? tool->onKey(event, this) : rk::ToolEventResult::Ignored;
    if (result != rk::ToolEventResult::Ignored) {
        if (result == rk::ToolEventResult::ShapeMade)
            enterMadeShape();
        event->accept();
        emit sgEdited(result == rk::ToolEventResult::ShapeMade ? RoiEdit::Draw : RoiEdit::Other,
                      rk::singleSelectedRoi(this));
        return;
    }
    GraphicsItem* roi = rk::singleSelectedRoi(this);
    RoiEdit edit = RoiEdit::KeyNudge;
    switch (event->key()) {
    case Qt::Key_Left:
        moveSelected(MoveDirection::MoveLeft);
        break;
    case Qt::Key_Up:
        moveSelected(MoveDirection::MoveUp);
        break;
    case Qt::Key_Right:
        moveSelected(MoveDirection::MoveRight);
        break;
    case Qt::Key_Down:
        moveSelected(MoveDirection::MoveDown);
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        edit = RoiEdit::Delete;
        deleteSelectedByKey();
        break;
    default:
        edit = RoiEdit::Other;
        break;
    }
    QGraphicsScene::keyPressEvent(event);
    emit sgEdited(edit, roi);
}

void RoiScene::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    if (!pixmapItem || !view)
        return;
    const int notches = event->delta() / kWheelNotch;
    const double factor = std::pow(kZoomBase, notches);
    const double scale = view->transform().m11();
    pixmapItem->setTransformOriginPoint(0, 0);
    view->setTransform(QTransform::fromScale(factor * scale, factor * scale));
    event->accept();
}

// --- operations of the dialog ---------------------------------------------------------------

void RoiScene::moveSelected(MoveDirection direction)
{
    GraphicsItem* roi = rk::singleSelectedRoi(this);
    if (!roi || roi->locked)
        return;
    switch (direction) {
    case MoveDirection::MoveUp:
        roi->moveBy(0, -1);
        break;
    case MoveDirection::MoveDown:
        roi->moveBy(0, 1);
        break;
    case MoveDirection::MoveLeft:
        roi->moveBy(-1, 0);
        break;
    case MoveDirection::MoveRight:
        roi->moveBy(1, 0);
        break;
    default:
        break;
    }
    refreshEntry(roi, toPixel(roi->scenePos()));
}

void RoiScene::setSelectedGeometry(const QPoint& centre, const QRect& size)
{
    GraphicsItem* roi = rk::singleSelectedRoi(this);
    if (!roi || roi->locked)
        return;
    roi->setCentreAndSize(QPointF(centre), QRectF(size).size());
    entryFor(roi).pixelRect = pixelRectOf(roi); // right-clicks find the ROI at its new place
}

void RoiScene::setSelectedAngle(double degrees)
{
    GraphicsItem* roi = rk::singleSelectedRoi(this);
    if (!roi || roi->locked || roi->shapeType != rk::RoiShapeType::RotatedRect)
        return;
    roi->setRotation(degrees);
    entryFor(roi).pixelRect = pixelRectOf(roi);
}

void RoiScene::zoomStep(bool shrink)
{
    if (!view)
        return;
    const double factor = std::pow(kZoomBase, shrink ? -kZoomStepExponent : kZoomStepExponent);
    const double scale = view->transform().m11();
    const QPointF centre = view->mapToScene(view->width() / 2, view->height() / 2);
    view->resetTransform();
    view->setTransform(QTransform::fromScale(factor * scale, factor * scale));
    view->centerOn(centre);
}

void RoiScene::removeLine(QGraphicsLineItem*& line)
{
    if (line) {
        if (line->scene() == this)
            removeItem(line);
        delete line;
        line = nullptr;
    }
}

void RoiScene::setPositioningLines(bool show)
{
    positioningLinesShown = show;
    removeLine(crossLineH);
    removeLine(crossLineV);
    if (show) {
        const int halfW = imageSize.width() / 2;
        const int halfH = imageSize.height() / 2;
        const QPen pen(QBrush(Qt::green), kCrossPenWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        crossLineH = addLine(QLineF(-halfW, 0, halfW, 0), pen);
        crossLineV = addLine(QLineF(0, -halfH, 0, halfH), pen);
    }
    update();
}
