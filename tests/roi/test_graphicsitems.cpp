// SPDX-License-Identifier: Apache-2.0
// ROI shape items on a real scene and view: handles, resizing, clamping, hit tests, painting.
#include "roi/graphicsitems.h"
#include "roi/roicolor.h"
#include "scenefixture.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// The scene rectangle the item tests keep their ROIs in.
const QRectF kSceneRect(0, 0, 640, 480);

// Paints one item into an image so that its origin falls at the image centre.
QImage render(GraphicsItem* item, const QSize& size = QSize(200, 200))
{
    // Callers rely on the 200 by 200 default: the item's origin lands on pixel (100, 100), so
    // their sample points are written as 100 plus an offset in item coordinates.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.translate(size.width() / 2, size.height() / 2);
    QStyleOptionGraphicsItem option;
    item->paint(&painter, &option, nullptr);
    // The painter has to be finished before the image is returned, so that nothing is still
    // painting on it when the caller reads pixels.
    painter.end();
    return image;
}

// An opacity that the raster engine takes as 255 of 256.
constexpr double kNearlyOpaque = 0.999;

// Paints one item antialiased, scaled and moved by a fraction of a pixel from the image centre;
// `direct` paints at an opacity just below one, so that the item paints itself without any
// picture (its colours then come out at most one level darker).
QImage renderScaled(GraphicsItem* item, double scale, const QPointF& fraction, bool direct, qreal pixelRatio = 1)
{
    QImage image(QSize(200, 200) * pixelRatio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(QPointF(100, 100) + fraction);
    painter.scale(scale, scale);
    if (direct)
        painter.setOpacity(kNearlyOpaque);
    QStyleOptionGraphicsItem option;
    item->paint(&painter, &option, nullptr);
    painter.end();
    return image;
}

// The largest difference of any channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

} // namespace

class TestGraphicsItems : public QObject {
    Q_OBJECT
private slots:
    void init() { roiColor = -1; }
    void construction_data();
    void construction();
    void emptyRectFirstDrag();
    void dragRightEdge();
    void circleStaysSquare_data();
    void circleStaysSquare();
    void narrowDragBecomesMinimum();
    void clampToScene_data();
    void clampToScene();
    void notEditableNotClamped();
    void selectionShowsHandles();
    void handleAt_data();
    void handleAt();
    void handleCursor_data();
    void handleCursor();
    void setRectAt();
    void setEditable();
    void handleStates();
    void shapeHitTest();
    void paintColours_data();
    void paintColours();
    void repaintFollowsChanges();
    void zoomedOutPaint_data();
    void zoomedOutPaint();
    void zoomedOutFollowsChanges();
    void handlesDieWithItem();
};

void TestGraphicsItems::construction_data()
{
    QTest::addColumn<bool>("ellipse");
    QTest::newRow("rect") << false;
    QTest::newRow("ellipse") << true;
}

void TestGraphicsItems::construction()
{
    QFETCH(bool, ellipse);
    std::unique_ptr<GraphicsRectItem> item(ellipse ? new GraphicsEllipseItem(QRect(30, 40, 60, 40))
                                                   : new GraphicsRectItem(QRect(30, 40, 60, 40)));
    QCOMPARE(item->type(), int(QGraphicsItem::UserType + 1));
    QCOMPARE(qgraphicsitem_cast<GraphicsItem*>(item.get()), item.get());
    QCOMPARE(item->boundingRect(), QRectF(-30, -20, 60, 40));
    QCOMPARE(item->localRect(), QRectF(-30, -20, 60, 40));
    QCOMPARE(int(item->sizeHandles.size()), rk::kHandleCount);
    const QPointF expected[rk::kHandleCount] = {{-35, -25}, {-5, -25}, {25, -25}, {25, -5},
                                                {25, 15},   {-5, 15},  {-35, 15}, {-35, -5}};
    for (int d = 0; d < rk::kHandleCount; ++d) {
        SizeHandleRect* h = item->sizeHandles[size_t(d)];
        QCOMPARE(h->direction, d);
        QCOMPARE(h->owner, static_cast<GraphicsItem*>(item.get()));
        QCOMPARE(h->parentItem(), static_cast<QGraphicsItem*>(item.get()));
        QCOMPARE(h->rect(), QRectF(0, 0, 10, 10));
        QCOMPARE(h->pos(), expected[d]);
        QVERIFY(!h->isVisible());
        QCOMPARE(h->state, 0);
        QCOMPARE(h->type(), int(SizeHandleRect::Type));
        QVERIFY(!qgraphicsitem_cast<GraphicsItem*>(h));
    }
    QVERIFY(item->flags() & QGraphicsItem::ItemIsMovable);
    QVERIFY(item->flags() & QGraphicsItem::ItemIsSelectable);
    QVERIFY(item->flags() & QGraphicsItem::ItemSendsGeometryChanges);
    QVERIFY(item->acceptHoverEvents());
    QVERIFY(!item->locked);
    QVERIFY(!item->bound);
}

void TestGraphicsItems::emptyRectFirstDrag()
{
    RoiSceneFixture f(kSceneRect);
    auto* item = new GraphicsRectItem(QRect(0, 0, 0, 0));
    f.scene.addItem(item);
    item->setPos(200, 150);
    QCOMPARE(item->boundingRect(), QRectF(0, 0, 0, 0));
    for (SizeHandleRect* h : item->sizeHandles)
        QCOMPARE(h->pos(), QPointF(-5, -5));
    item->dragHandleTo(int(HandleDirection::RightBottom), QPointF(400, 400));
    QCOMPARE(item->boundingRect(), QRectF(-10, -10, 20, 20));
    QCOMPARE(item->pos(), QPointF(200, 150));
    QCOMPARE(item->sizeHandles[int(HandleDirection::RightBottom)]->pos(), QPointF(5, 5));
}

void TestGraphicsItems::dragRightEdge()
{
    RoiSceneFixture f(kSceneRect);
    auto* item = new GraphicsRectItem(QRect(0, 0, 40, 40));
    item->shapeType = rk::RoiShapeType::Rectangle;
    f.scene.addItem(item);
    item->setPos(100, 100);
    item->dragHandleTo(int(HandleDirection::Right), QPointF(140, 100));
    QCOMPARE(item->rectWidth, 61.0);
    QCOMPARE(item->rectHeight, 40.0);
    QCOMPARE(item->pos(), QPointF(100, 100));
    QCOMPARE(item->sizeHandles[int(HandleDirection::Right)]->pos(), QPointF(30.5 - 5, -5));
}

void TestGraphicsItems::circleStaysSquare_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QPointF>("scenePoint");
    QTest::addColumn<double>("side");
    // A 50 x 50 circle at (300, 200): its integer rectangle spans -25 .. 24 about the centre.
    QTest::newRow("corner 71x60") << int(HandleDirection::RightBottom) << QPointF(345, 234) << 71.0;
    QTest::newRow("bottom to 80") << int(HandleDirection::Bottom) << QPointF(300, 254) << 80.0;
}

void TestGraphicsItems::circleStaysSquare()
{
    QFETCH(int, direction);
    QFETCH(QPointF, scenePoint);
    QFETCH(double, side);
    RoiSceneFixture f(kSceneRect);
    auto* item = new GraphicsEllipseItem(QRect(0, 0, 50, 50));
    item->shapeType = rk::RoiShapeType::Circle;
    f.scene.addItem(item);
    item->setPos(300, 200);
    item->dragHandleTo(direction, scenePoint);
    QCOMPARE(item->rectWidth, side);
    QCOMPARE(item->rectHeight, side);
}

void TestGraphicsItems::narrowDragBecomesMinimum()
{
    RoiSceneFixture f(kSceneRect);
    auto* item = new GraphicsRectItem(QRect(0, 0, 15, 200));
    item->shapeType = rk::RoiShapeType::Rectangle;
    f.scene.addItem(item);
    item->setPos(300, 240);
    item->dragHandleTo(int(HandleDirection::Bottom), QPointF(300, 400));
    QCOMPARE(item->boundingRect().size(), QSizeF(20, 20));
}

void TestGraphicsItems::clampToScene_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPointF>("target");
    QTest::addColumn<QPointF>("expected");
    // The position is the item's centre, so the clamp keeps it half a size away from the scene's
    // border: 20 / 2 = 10 on both axes.
    QTest::newRow("20x20 to origin") << QSize(20, 20) << QPointF(0, 0) << QPointF(10, 10);
    QTest::newRow("inside") << QSize(20, 20) << QPointF(320, 240) << QPointF(320, 240);
    // The far limits are 640 - 50 = 590 and 480 - 30 = 450.
    QTest::newRow("past bottom right") << QSize(100, 60) << QPointF(1000, 1000) << QPointF(590, 450);
    // The axes are clamped separately: x is raised from -50 to 20 while y keeps its 100.
    QTest::newRow("past left only") << QSize(40, 40) << QPointF(-50, 100) << QPointF(20, 100);
}

void TestGraphicsItems::clampToScene()
{
    QFETCH(QSize, size);
    QFETCH(QPointF, target);
    QFETCH(QPointF, expected);
    RoiSceneFixture f(kSceneRect);
    auto* item = new GraphicsRectItem(QRect(QPoint(), size));
    f.scene.addItem(item);
    item->setPos(321, 241); // away first: setting the current position again changes nothing
    item->setPos(target);
    QCOMPARE(item->pos(), expected);
    QVERIFY(f.scene.sceneRect().contains(item->sceneBoundingRect()));
}

void TestGraphicsItems::notEditableNotClamped()
{
    // A fixed ROI sends no geometry changes, so nothing clamps it (the scene places it as stored).
    RoiSceneFixture f(kSceneRect);
    auto* item = new GraphicsRectItem(QRect(0, 0, 20, 20));
    f.scene.addItem(item);
    item->setEditable(false);
    item->setPos(0, 0);
    QCOMPARE(item->pos(), QPointF(0, 0));
}

void TestGraphicsItems::selectionShowsHandles()
{
    RoiSceneFixture f(kSceneRect);
    auto* item = new GraphicsRectItem(QRect(0, 0, 40, 40));
    f.scene.addItem(item);
    item->setPos(100, 100);
    // Nothing here calls setHandleState: the change of selection alone moves the handles to state
    // 2 and shows them, and losing the selection through the scene takes them back to hidden and
    // state 0.
    item->setSelected(true);
    for (SizeHandleRect* h : item->sizeHandles) {
        QVERIFY(h->isVisible());
        QCOMPARE(h->state, 2);
    }
    f.scene.clearSelection();
    for (SizeHandleRect* h : item->sizeHandles) {
        QVERIFY(!h->isVisible());
        QCOMPARE(h->state, 0);
    }
}

void TestGraphicsItems::handleAt_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<int>("expected");
    // 40 x 40 item at (100, 100): the top-left handle square spans (75, 75) .. (85, 85).
    QTest::newRow("inside top-left square") << QPointF(-22, -22) << int(HandleDirection::LeftTop);
    QTest::newRow("top-left square edge") << QPointF(-25, -25) << int(HandleDirection::LeftTop);
    QTest::newRow("centre") << QPointF(0, 0) << int(HandleDirection::NoHandle);
    QTest::newRow("right edge middle") << QPointF(20, 0) << int(HandleDirection::Right);
    QTest::newRow("bottom middle") << QPointF(2, 23) << int(HandleDirection::Bottom);
    QTest::newRow("bottom right corner") << QPointF(19, 19) << int(HandleDirection::RightBottom);
    QTest::newRow("far away") << QPointF(100, 100) << int(HandleDirection::NoHandle);
}

void TestGraphicsItems::handleAt()
{
    QFETCH(QPointF, offset);
    QFETCH(int, expected);
    RoiSceneFixture f(kSceneRect);
    auto* item = new GraphicsRectItem(QRect(0, 0, 40, 40));
    f.scene.addItem(item);
    item->setPos(100, 100);
    // Handles are hidden: visibility is not consulted.
    QVERIFY(!item->sizeHandles[0]->isVisible());
    QCOMPARE(int(item->handleAt(QPointF(100, 100) + offset)), expected);
}

void TestGraphicsItems::handleCursor_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("shape");
    // The directions are plain numbers here, so this table also pins their order. Opposite
    // handles, d and d + 4, share a cursor because they resize along the same axis: 0 and 4 both
    // use the falling diagonal.
    QTest::newRow("LeftTop") << 0 << int(Qt::SizeFDiagCursor);
    QTest::newRow("Top") << 1 << int(Qt::SizeVerCursor);
    QTest::newRow("RightTop") << 2 << int(Qt::SizeBDiagCursor);
    QTest::newRow("Right") << 3 << int(Qt::SizeHorCursor);
    QTest::newRow("RightBottom") << 4 << int(Qt::SizeFDiagCursor);
    QTest::newRow("Bottom") << 5 << int(Qt::SizeVerCursor);
    QTest::newRow("LeftBottom") << 6 << int(Qt::SizeBDiagCursor);
    QTest::newRow("Left") << 7 << int(Qt::SizeHorCursor);
}

void TestGraphicsItems::handleCursor()
{
    QFETCH(int, direction);
    QFETCH(int, shape);
    GraphicsRectItem item(QRect(0, 0, 40, 40));
    QCOMPARE(int(item.handleCursor(direction).shape()), shape);
}

void TestGraphicsItems::setRectAt()
{
    RoiSceneFixture f(kSceneRect);
    auto* item = new GraphicsEllipseItem(QRect(0, 0, 40, 40));
    f.scene.addItem(item);
    item->setRectAt(QPointF(300, 200), QRectF(0, 0, 80, 30));
    QCOMPARE(item->pos(), QPointF(300, 200));
    QCOMPARE(item->boundingRect(), QRectF(-40, -15, 80, 30));
    QCOMPARE(item->sizeHandles[int(HandleDirection::RightBottom)]->pos(), QPointF(35, 10));
    // The new size is what the scene clamp uses.
    item->setRectAt(QPointF(0, 0), QRectF(0, 0, 100, 50));
    QCOMPARE(item->pos(), QPointF(50, 25));
}

void TestGraphicsItems::setEditable()
{
    GraphicsRectItem item(QRect(0, 0, 40, 40));
    item.setEditable(false);
    // The three flags are masked together so that a single one left set fails the check. After
    // switching back on they are tested one by one, since a combined mask would pass with just one
    // of them.
    QVERIFY(!(item.flags() & (QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable |
                              QGraphicsItem::ItemSendsGeometryChanges)));
    item.setEditable(true);
    QVERIFY(item.flags() & QGraphicsItem::ItemIsMovable);
    QVERIFY(item.flags() & QGraphicsItem::ItemIsSelectable);
    QVERIFY(item.flags() & QGraphicsItem::ItemSendsGeometryChanges);
}

void TestGraphicsItems::handleStates()
{
    GraphicsRectItem item(QRect(0, 0, 40, 40));
    // State 1 shows the handles just as the selected state 2 does. Index 3, the right handle,
    // stands in for the others.
    item.setHandleState(1);
    QVERIFY(item.sizeHandles[3]->isVisible());
    item.setHandleState(5); // unknown: no visibility change, state taken
    QVERIFY(item.sizeHandles[3]->isVisible());
    QCOMPARE(item.sizeHandles[3]->state, 5);
    item.setHandleState(0);
    QVERIFY(!item.sizeHandles[3]->isVisible());
    // Same state again: nothing happens even if visibility was changed behind its back.
    item.sizeHandles[3]->setVisible(true);
    item.setHandleState(0);
    QVERIFY(item.sizeHandles[3]->isVisible());
}

void TestGraphicsItems::shapeHitTest()
{
    GraphicsEllipseItem ellipse(QRect(0, 0, 100, 100));
    // Without a pen the shape is the bare outline. At (48, 48) an ellipse with radii of 50 gives
    // 0.96 squared twice, about 1.84, which is over 1 and so outside.
    ellipse.setPen(Qt::NoPen);
    QVERIFY(ellipse.shape().contains(QPointF(0, 0)));
    QVERIFY(!ellipse.shape().contains(QPointF(48, 48))); // inside the box, outside the ellipse
    GraphicsRectItem rect(QRect(0, 0, 100, 100));
    rect.setPen(Qt::NoPen);
    QVERIFY(rect.shape().contains(QPointF(48, 48)));
    QVERIFY(!rect.shape().contains(QPointF(52, 0)));
    // A real pen widens the shape by its stroke.
    rect.setPen(QPen(Qt::red, 10));
    // A 10 wide pen reaches 5 beyond the side at 50, so the hit area ends at 55 and takes in 53.
    QVERIFY(rect.shape().contains(QPointF(53, 0)));
}

void TestGraphicsItems::paintColours_data()
{
    QTest::addColumn<quint32>("color");
    QTest::addColumn<bool>("ellipse");
    QTest::addColumn<bool>("locked");
    QTest::newRow("green locked rect") << quint32(0xff00ff00) << false << true;
    QTest::newRow("green locked ellipse") << quint32(0xff00ff00) << true << true;
    QTest::newRow("red unlocked rect") << quint32(0xffff0000) << false << false;
    QTest::newRow("white unlocked ellipse") << quint32(0xffffffff) << true << false;
    // The alpha byte is 0x20, yet the outline is expected in solid blue.
    QTest::newRow("blue locked rect, alpha ignored") << quint32(0x200000ff) << false << true;
}

void TestGraphicsItems::paintColours()
{
    QFETCH(quint32, color);
    QFETCH(bool, ellipse);
    QFETCH(bool, locked);
    roiColor = qint32(color);
    std::unique_ptr<GraphicsRectItem> item(ellipse ? new GraphicsEllipseItem(QRect(0, 0, 100, 60))
                                                   : new GraphicsRectItem(QRect(0, 0, 100, 60)));
    item->locked = locked;
    const QImage image = render(item.get());
    const QColor roi = QColor::fromRgb(QRgb(color | 0xff000000u));
    const QColor mark = locked ? rk::contrastColorOf(qint32(color)) : roi;
    // Centre mark: a point on its horizontal arm, between the circle and the arm's end.
    QCOMPARE(image.pixelColor(100 + 8, 100), mark);
    // Outline: the middle of the right side (x = 50 about the origin).
    QCOMPARE(image.pixelColor(100 + 50, 100), roi);
    // Inside, away from the marks: translucent fill when locked, untouched background otherwise.
    const QColor inside = image.pixelColor(100 + 30, 100 + 15);
    if (locked) {
        QVERIFY(inside != QColor(Qt::black));
        QVERIFY(inside != roi);
    } else {
        QCOMPARE(inside, QColor(Qt::black));
    }
}

// Painting the same item again after its colour, lock, size or place under the painter has
// changed shows the change (the item keeps a picture of its last painting).
void TestGraphicsItems::repaintFollowsChanges()
{
    roiColor = qint32(0xffff0000);
    GraphicsRectItem item(QRect(0, 0, 100, 60));
    const QColor red(255, 0, 0), blue(0, 0, 255);
    QCOMPARE(render(&item).pixelColor(150, 100), red);
    // The item is not told about the new colour, so it has to notice at paint time that its kept
    // picture is out of date.
    roiColor = qint32(0xff0000ff);
    QCOMPARE(render(&item).pixelColor(150, 100), blue);
    QCOMPARE(render(&item).pixelColor(130, 115), QColor(Qt::black));
    item.locked = true;
    QVERIFY(render(&item).pixelColor(130, 115) != QColor(Qt::black));
    // The width of 140 moves the right side to 70 from the origin, pixel 170. The item is in no
    // scene, so no clamp shifts it.
    item.setRectAt(QPointF(0, 0), QRectF(0, 0, 140, 60));
    QCOMPARE(render(&item).pixelColor(170, 100), blue);
    QVERIFY(render(&item).pixelColor(150, 100) != blue); // the old edge is inside now
    // Half a pixel further on the device, the same item is painted there and not at the old place.
    QImage moved(200, 200, QImage::Format_ARGB32);
    moved.fill(Qt::black);
    QPainter painter(&moved);
    painter.setRenderHint(QPainter::Antialiasing);
    // render only shifts by whole pixels, so this painter is set up by hand. The right side now
    // falls at 170.5, which is why columns 170 and 171 are both compared below.
    painter.translate(100.5, 100);
    QStyleOptionGraphicsItem option;
    item.paint(&painter, &option, nullptr);
    painter.end();
    QImage direct(200, 200, QImage::Format_ARGB32);
    direct.fill(Qt::black);
    QPainter directPainter(&direct);
    directPainter.setRenderHint(QPainter::Antialiasing);
    directPainter.translate(100.5, 100);
    // A full turn leaves the item where it was, so this image serves as the reference for the one
    // painted from the picture.
    directPainter.rotate(360); // not a pure scale: painted without the picture
    item.paint(&directPainter, &option, nullptr);
    directPainter.end();
    QCOMPARE(moved.pixelColor(170, 100), direct.pixelColor(170, 100));
    QCOMPARE(moved.pixelColor(171, 100), direct.pixelColor(171, 100));
}

void TestGraphicsItems::zoomedOutPaint_data()
{
    QTest::addColumn<bool>("ellipse");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("fraction");
    QTest::addColumn<QPointF>("placed"); // the fraction rounded to eighths of a pixel
    QTest::addColumn<qreal>("pixelRatio");
    QTest::newRow("locked rect, whole pixel") << false << true << 0.5 << QPointF(0, 0) << QPointF(0, 0) << qreal(1);
    QTest::newRow("locked rect, eighths")
        << false << true << 0.33 << QPointF(0.25, 0.625) << QPointF(0.25, 0.625) << qreal(1);
    QTest::newRow("unlocked ellipse, eighths")
        << true << false << 0.75 << QPointF(0.5, 0.125) << QPointF(0.5, 0.125) << qreal(1);
    QTest::newRow("locked rect, between")
        << false << true << 0.33 << QPointF(0.3, 0.71) << QPointF(0.25, 0.75) << qreal(1);
    QTest::newRow("locked ellipse, between") << true << true << 0.5 << QPointF(0.06, 0.94) << QPointF(0, 1) << qreal(1);
    QTest::newRow("unlocked rect, between")
        << false << false << 0.9 << QPointF(0.44, 0.19) << QPointF(0.5, 0.25) << qreal(1);
    // On a high-density device the picture has its pixels: as sharp as painting in place.
    QTest::newRow("locked rect, ratio 2")
        << false << true << 0.33 << QPointF(0.25, 0.5) << QPointF(0.25, 0.5) << qreal(2);
    QTest::newRow("locked ellipse, ratio 2, between")
        << true << true << 0.5 << QPointF(0.3, 0.71) << QPointF(0.25, 0.75) << qreal(2);
    QTest::newRow("unlocked ellipse, ratio 2")
        << true << false << 0.9 << QPointF(0.375, 0.125) << QPointF(0.375, 0.125) << qreal(2);
}

// Zoomed out, a ROI painted through the shared pictures has the pixels of painting it directly
// at its place rounded to an eighth of a pixel (to the level the reference's opacity costs), and
// a second ROI of the same look gets the same picture.
void TestGraphicsItems::zoomedOutPaint()
{
    QFETCH(bool, ellipse);
    QFETCH(bool, locked);
    QFETCH(double, scale);
    QFETCH(QPointF, fraction);
    QFETCH(QPointF, placed);
    QFETCH(qreal, pixelRatio);
    roiColor = qint32(0xff00ff00);
    const auto make = [ellipse, locked] {
        std::unique_ptr<GraphicsRectItem> item(ellipse ? new GraphicsEllipseItem(QRect(0, 0, 100, 60))
                                                       : new GraphicsRectItem(QRect(0, 0, 100, 60)));
        item->locked = locked;
        return item;
    };
    const std::unique_ptr<GraphicsRectItem> item = make();
    const std::unique_ptr<GraphicsRectItem> other = make();
    const QImage first = renderScaled(item.get(), scale, fraction, false, pixelRatio);
    QVERIFY(largestDifference(first, renderScaled(item.get(), scale, placed, true, pixelRatio)) <= 1);
    QCOMPARE(renderScaled(other.get(), scale, fraction, false, pixelRatio), first);
    // The outline is there: the middle of the right side carries the ROI colour.
    const QPoint edge = (QPointF(QPointF(100, 100) + placed + QPointF(50 * scale, 0)) * pixelRatio).toPoint();
    QVERIFY(qGreen(first.pixel(edge)) > 0);
}

// Zoomed out, a new colour, lock or size is painted as it is, not taken from an older picture.
void TestGraphicsItems::zoomedOutFollowsChanges()
{
    roiColor = qint32(0xffff0000);
    GraphicsRectItem item(QRect(0, 0, 100, 60));
    const auto paintedLike = [&item] {
        return largestDifference(renderScaled(&item, 0.5, QPointF(), false),
                                 renderScaled(&item, 0.5, QPointF(), true)) <= 1;
    };
    QVERIFY(paintedLike());
    roiColor = qint32(0xff0000ff);
    QVERIFY(paintedLike());
    item.locked = true;
    QVERIFY(paintedLike());
    item.setRectAt(QPointF(0, 0), QRectF(0, 0, 140, 60));
    QVERIFY(paintedLike());
}

void TestGraphicsItems::handlesDieWithItem()
{
    QGraphicsScene scene;
    auto* item = new GraphicsRectItem(QRect(0, 0, 40, 40));
    scene.addItem(item);
    QCOMPARE(scene.items().size(), 1); // the handles come into being when first needed
    item->setSelected(true);           // showing them creates all eight
    QCOMPARE(scene.items().size(), 1 + rk::kHandleCount);
    QVERIFY(item->sizeHandles[int(HandleDirection::Left)]->isVisible());
    delete item;
    QVERIFY(scene.items().isEmpty());
}

// QTEST_MAIN supplies the application object that scenes and views need. The moc file is included
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestGraphicsItems)
#include "test_graphicsitems.moc"
