// SPDX-License-Identifier: Apache-2.0
// Drawing tools driven by real mouse events through a view of the ROI scene: drawing,
// selecting, moving, resizing through handles, the rubber band and the radial constraint.
#include "roi/drawtools.h"
#include "roi/graphicsitems.h"
#include "roi/roicolor.h"
#include "scenefixture.h"
#include "support/roiaccess.h"
#include "support/scene_events.h"

#include <QGraphicsPathItem>
#include <QLineF>
#include <QtTest>

using namespace rktest::sceneevents;

namespace {

// The cast is unchecked and relies on the registry holding a SelectTool for this kind, which
// registry() verifies.
SelectTool* selectTool() { return static_cast<SelectTool*>(toolFor(DrawKind::Select)); }

GraphicsRectItem* addSelectedRect(QGraphicsScene& scene, const QPointF& pos, const QSize& size)
{
    auto* item = new GraphicsRectItem(QRect(QPoint(), size));
    item->shapeType = rk::RoiShapeType::Rectangle;
    item->setPen(Qt::NoPen);
    scene.addItem(item);
    item->setPos(pos);
    item->setSelected(true);
    return item;
}

} // namespace

class TestDrawTools : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        rk::DrawToolbox::instance().reset();
        roiColor = -1;
    }
    void registry_data();
    void registry();
    void clickWithoutMovementLeavesNothing();
    void drawShapes_data();
    void drawShapes();
    void nextPressSelects();
    void hoverHandleThenResize();
    void bodyPressShowsOutline();
    void dragMovesItem();
    void rubberBand();
    void radialDragLandsOnLine();
    void radialHoverSlides();
    void radialLeavesLockedRoi();
    void missingArguments();
    void cursorOnlyOnMarkedViews();
    void foreignItemNotHandled();
    void staleItemAfterClear();
};

// The numbers are the values of DrawKind. An empty tool name means that the kind has no tool, as
// for 1 and 4.
void TestDrawTools::registry_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("tool");
    QTest::newRow("select") << 0 << "select";
    QTest::newRow("rectangle") << 3 << "rect";
    QTest::newRow("circle") << 5 << "rect";
    QTest::newRow("ellipse") << 6 << "rect";
    QTest::newRow("rotated rectangle") << 7 << "rect";
    QTest::newRow("ring") << 8 << "rect";
    QTest::newRow("polygon") << 9 << "polygon";
    QTest::newRow("one") << 1 << "";
    QTest::newRow("four") << 4 << "";
}

void TestDrawTools::registry()
{
    QFETCH(int, kind);
    QFETCH(QString, tool);
    DrawTool* found = toolFor(DrawKind(kind));
    QCOMPARE(found != nullptr, !tool.isEmpty());
    if (found) {
        QCOMPARE(int(found->kind), kind);
        QCOMPARE(dynamic_cast<RectTool*>(found) != nullptr, tool == "rect");
        QCOMPARE(dynamic_cast<SelectTool*>(found) != nullptr, tool == "select");
        QCOMPARE(dynamic_cast<rk::PolygonTool*>(found) != nullptr, tool == "polygon");
    }
    QCOMPARE(rk::DrawToolbox::instance().tools().size(), 7);
}

void TestDrawTools::clickWithoutMovementLeavesNothing()
{
    RoiSceneFixture f(imageArea());
    QVERIFY(f.exposed());
    setCurrentDrawKind(DrawKind::Rectangle);
    press(&f.view, QPointF(200, 150));
    QList<GraphicsItem*> items = f.rois();
    QCOMPARE(items.size(), 1);
    GraphicsItem* item = items.first();
    QCOMPARE(item->pos(), QPointF(200, 150));
    QCOMPARE(item->boundingRect().size(), QSizeF(0, 0));
    QVERIFY(item->isSelected());
    QCOMPARE(item->zValue(), 1.0);
    QCOMPARE(int(item->shapeType), int(rk::RoiShapeType::Rectangle));
    QCOMPARE(item->pen().style(), Qt::NoPen);
    QCOMPARE(DrawTool::shared().editMode, EditMode::Resize);
    QCOMPARE(DrawTool::shared().activeHandle, HandleDirection::RightBottom);
    move(&f.view, QPointF(230, 170), Qt::LeftButton);
    QCOMPARE(item->boundingRect().size(), QSizeF(20, 20));
    QCOMPARE(f.view.viewport()->cursor().shape(), Qt::CrossCursor);
    move(&f.view, QPointF(250, 190), Qt::LeftButton);
    release(&f.view, QPointF(200, 150));
    QVERIFY(f.rois().isEmpty());
    QCOMPARE(currentDrawKind(), DrawKind::Select);
    QCOMPARE(DrawTool::shared().editMode, EditMode::None);
    QCOMPARE(DrawTool::shared().activeHandle, HandleDirection::NoHandle);
    QCOMPARE(f.view.viewport()->cursor().shape(), Qt::ArrowCursor);
}

void TestDrawTools::drawShapes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("shapeType");
    QTest::addColumn<bool>("ellipse");
    QTest::newRow("rectangle") << int(DrawKind::Rectangle) << int(rk::RoiShapeType::Rectangle) << false;
    QTest::newRow("circle") << int(DrawKind::Circle) << int(rk::RoiShapeType::Circle) << true;
    QTest::newRow("ellipse") << int(DrawKind::Ellipse) << int(rk::RoiShapeType::Ellipse) << true;
}

void TestDrawTools::drawShapes()
{
    QFETCH(int, kind);
    QFETCH(int, shapeType);
    QFETCH(bool, ellipse);
    RoiSceneFixture f(imageArea());
    QVERIFY(f.exposed());
    setCurrentDrawKind(DrawKind(kind));
    const QPointF centre(-50, 20);
    press(&f.view, centre);
    // A drag towards the lower right, then along x only: the shape grows behind the mouse.
    for (int i = 1; i <= 12; ++i)
        move(&f.view, centre + QPointF(5 * i, 3 * i), Qt::LeftButton);
    for (int i = 1; i <= 6; ++i)
        move(&f.view, centre + QPointF(60 + 4 * i, 36), Qt::LeftButton);
    release(&f.view, centre + QPointF(84, 36));
    const QList<GraphicsItem*> items = f.rois();
    QCOMPARE(items.size(), 1);
    GraphicsItem* item = items.first();
    QCOMPARE(int(item->shapeType), shapeType);
    QCOMPARE(dynamic_cast<GraphicsEllipseItem*>(item) != nullptr, ellipse);
    QCOMPARE(item->pos(), centre);
    const QSizeF size = item->boundingRect().size();
    QVERIFY(size.width() > rk::kMinRoiSize);
    QVERIFY(size.height() >= rk::kMinRoiSize);
    if (rk::RoiShapeType(shapeType) == rk::RoiShapeType::Circle)
        QCOMPARE(size.width(), size.height());
    else
        QVERIFY(size.width() > size.height()); // the drag went further in x than in y
    QCOMPARE(currentDrawKind(), DrawKind::Select);
    QVERIFY(!DrawToolTestAccess::newItem(*static_cast<RectTool*>(toolFor(DrawKind(kind)))));
}

void TestDrawTools::nextPressSelects()
{
    RoiSceneFixture f(imageArea());
    QVERIFY(f.exposed());
    setCurrentDrawKind(DrawKind::Rectangle);
    drag(&f.view, QPointF(0, 0), QPointF(60, 60), 8);
    QCOMPARE(f.rois().size(), 1);
    QCOMPARE(currentDrawKind(), DrawKind::Select);
    press(&f.view, QPointF(-200, -200));
    release(&f.view, QPointF(-200, -200));
    QCOMPARE(f.rois().size(), 1);
    QVERIFY(f.scene.selectedItems().isEmpty());
    press(&f.view, QPointF(0, 0));
    release(&f.view, QPointF(0, 0));
    QCOMPARE(f.scene.selectedItems().size(), 1);
}

void TestDrawTools::hoverHandleThenResize()
{
    RoiSceneFixture f(imageArea());
    QVERIFY(f.exposed());
    GraphicsRectItem* item = addSelectedRect(f.scene, QPointF(0, 0), QSize(60, 40));
    move(&f.view, QPointF(30, 0)); // over the "Right" handle
    QCOMPARE(f.view.viewport()->cursor().shape(), Qt::SizeHorCursor);
    QVERIFY(selectTool()->hoversHandle());
    press(&f.view, QPointF(30, 0));
    QCOMPARE(DrawTool::shared().editMode, EditMode::Resize);
    QCOMPARE(DrawTool::shared().activeHandle, HandleDirection::Right);
    for (int x = 35; x <= 60; x += 5)
        move(&f.view, QPointF(x, 0), Qt::LeftButton);
    release(&f.view, QPointF(60, 0));
    QCOMPARE(item->pos(), QPointF(0, 0)); // resized, not moved
    QVERIFY(item->rectWidth > 60);
    QCOMPARE(item->rectHeight, 40.0);
    QVERIFY(!selectTool()->hoversHandle());
    move(&f.view, QPointF(0, 0)); // off the handles
    QCOMPARE(f.view.viewport()->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!selectTool()->hoversHandle());
}

void TestDrawTools::bodyPressShowsOutline()
{
    RoiSceneFixture f(imageArea());
    QVERIFY(f.exposed());
    roiColor = qint32(0xffff0000);
    addSelectedRect(f.scene, QPointF(10, 10), QSize(60, 40));
    press(&f.view, QPointF(10, 10));
    QCOMPARE(DrawTool::shared().editMode, EditMode::Move);
    QGraphicsPathItem* outline = DrawToolTestAccess::outlineItem(*selectTool());
    QVERIFY(outline);
    QVERIFY(f.scene.items().contains(outline));
    QCOMPARE(outline->pos(), QPointF(10, 10));
    QCOMPARE(outline->pen().color(), QColor(1, 0, 255));
    QCOMPARE(outline->pen().style(), Qt::DashLine);
    QCOMPARE(outline->pen().widthF(), 3.0);
    QCOMPARE(outline->path().boundingRect(), QRectF(-30, -20, 60, 40));
    release(&f.view, QPointF(10, 10));
    QVERIFY(!DrawToolTestAccess::outlineItem(*selectTool()));
    for (QGraphicsItem* i : f.scene.items())
        QVERIFY(!qgraphicsitem_cast<QGraphicsPathItem*>(i));
}

void TestDrawTools::dragMovesItem()
{
    RoiSceneFixture f(imageArea());
    QVERIFY(f.exposed());
    GraphicsRectItem* item = addSelectedRect(f.scene, QPointF(0, 0), QSize(60, 40));
    // The grab point is 5 off the centre in both directions and that offset is kept. The mouse
    // travels (50, 30), so the centre ends at (50, 30) and not under the mouse at (55, 35).
    drag(&f.view, QPointF(5, 5), QPointF(55, 35), 5);
    QCOMPARE(item->pos(), QPointF(50, 30));
    QCOMPARE(item->boundingRect().size(), QSizeF(60, 40));
}

void TestDrawTools::rubberBand()
{
    // A press beside the selected ROI leaves it and starts the rubber band.
    RoiSceneFixture f(imageArea());
    QVERIFY(f.exposed());
    GraphicsRectItem* item = addSelectedRect(f.scene, QPointF(0, 0), QSize(40, 40));
    // The item covers -20 to 20 in both directions, so this point is well outside it.
    press(&f.view, QPointF(-100, -100));
    QVERIFY(!item->isSelected());
    QCOMPARE(DrawTool::shared().editMode, EditMode::RubberBand);
    QCOMPARE(f.view.dragMode(), QGraphicsView::RubberBandDrag);
    release(&f.view, QPointF(-100, -100));
    // The press switched the view's drag mode, and the release has to switch it back or later
    // drags would go on drawing a band.
    QCOMPARE(f.view.dragMode(), QGraphicsView::NoDrag);
    QCOMPARE(DrawTool::shared().editMode, EditMode::None);
}

void TestDrawTools::radialDragLandsOnLine()
{
    RoiSceneFixture f(imageArea());
    QVERIFY(f.exposed());
    RoiSceneTestAccess::radialMode(f.scene) = true;
    RoiSceneTestAccess::radialAnchor(f.scene) = QPointF(0, 0);
    RoiSceneTestAccess::radialOrigin(f.scene) = QPointF(100, 0);
    GraphicsRectItem* item = addSelectedRect(f.scene, QPointF(100, 0), QSize(40, 40));
    move(&f.view, QPointF(100, 0)); // hover: the item sits on the line under the mouse
    QCOMPARE(item->pos(), QPointF(100, 0));
    press(&f.view, QPointF(100, 0));
    QCOMPARE(DrawTool::shared().editMode, EditMode::Move);
    for (int i = 1; i <= 5; ++i)
        move(&f.view, QPointF(100 + 10 * i, 8 * i), Qt::LeftButton);
    release(&f.view, QPointF(150, 40));
    // On the line through A and C, just short of the exact projection (150, 0).
    QVERIFY2(QLineF(item->pos(), QPointF(149.886, 0)).length() < 0.01,
             qPrintable(QString("%1,%2").arg(item->pos().x()).arg(item->pos().y())));
}

void TestDrawTools::radialHoverSlides()
{
    RoiSceneFixture f(imageArea());
    QVERIFY(f.exposed());
    RoiSceneTestAccess::radialMode(f.scene) = true;
    RoiSceneTestAccess::radialAnchor(f.scene) = QPointF(-100, -100);
    RoiSceneTestAccess::radialOrigin(f.scene) = QPointF(0, 0);
    GraphicsRectItem* item = addSelectedRect(f.scene, QPointF(0, 0), QSize(30, 30));
    move(&f.view, QPointF(60, 40));
    // Projection of (60, 40) onto the diagonal is about (50, 50).
    QVERIFY(QLineF(item->pos(), QPointF(50, 50)).length() < 1.0);
    QVERIFY(qAbs(item->pos().x() - item->pos().y()) < 0.5);
}

void TestDrawTools::radialLeavesLockedRoi()
{
    // In radial mode only the sliding ROI follows the line; a fixed one is never moved.
    RoiSceneFixture f(imageArea());
    QVERIFY(f.exposed());
    RoiSceneTestAccess::radialMode(f.scene) = true;
    RoiSceneTestAccess::radialAnchor(f.scene) = QPointF(0, 0);
    RoiSceneTestAccess::radialOrigin(f.scene) = QPointF(100, 0);
    DrawTool::shared().lastPoint = QPointF(-150, 90);
    GraphicsRectItem* fixed = addSelectedRect(f.scene, QPointF(-50, 50), QSize(40, 40));
    fixed->locked = fixed->bound = true;
    press(&f.view, QPointF(-50, 50));
    move(&f.view, QPointF(-40, 60), Qt::LeftButton);
    release(&f.view, QPointF(-40, 60));
    QVERIFY(fixed->pos() != QPointF(-150, 90));
    QVERIFY(qAbs(fixed->pos().y()) > 1.0); // not put onto the line y = 0
}

void TestDrawTools::missingArguments()
{
    RoiSceneFixture f(imageArea());
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseRelease);
    event.setScenePos(QPointF(5, 5));
    setCurrentDrawKind(DrawKind::Rectangle);
    DrawTool::shared().pressPoint = QPointF(5, 5);
    for (DrawKind kind : {DrawKind::Select, DrawKind::Rectangle, DrawKind::Circle, DrawKind::Ellipse}) {
        DrawTool* tool = toolFor(DrawKind(kind));
        tool->onPress(nullptr, &f.scene);
        tool->onMove(nullptr, &f.scene);
        tool->onRelease(nullptr, &f.scene);
        tool->onMove(&event, nullptr);
        tool->onRelease(&event, nullptr);
        tool->onPress(&event, nullptr);
    }
    QCOMPARE(currentDrawKind(), DrawKind::Rectangle);
    QVERIFY(f.scene.items().isEmpty());
}

void TestDrawTools::cursorOnlyOnMarkedViews()
{
    QGraphicsScene scene;
    QGraphicsView marked(&scene), plain(&scene);
    rk::markDrawingView(&marked);
    QVERIFY(rk::isDrawingView(&marked));
    QVERIFY(!rk::isDrawingView(&plain));
    plain.viewport()->setCursor(Qt::WaitCursor);
    setViewCursor(&scene, QCursor(Qt::SizeVerCursor));
    QCOMPARE(marked.viewport()->cursor().shape(), Qt::SizeVerCursor);
    QCOMPARE(plain.viewport()->cursor().shape(), Qt::WaitCursor);
}

void TestDrawTools::foreignItemNotHandled()
{
    RoiSceneFixture f(imageArea());
    QVERIFY(f.exposed());
    auto* other = f.scene.addRect(-20, -20, 40, 40);
    other->setFlag(QGraphicsItem::ItemIsSelectable);
    other->setSelected(true);
    press(&f.view, QPointF(0, 0));
    QVERIFY(DrawTool::shared().editMode != EditMode::Move && DrawTool::shared().editMode != EditMode::Resize);
    QVERIFY(!DrawToolTestAccess::outlineItem(*selectTool()));
    release(&f.view, QPointF(0, 0));
    QCOMPARE(other->pos(), QPointF(0, 0));
}

void TestDrawTools::staleItemAfterClear()
{
    // A drawn shape deleted with its scene must never be touched by the tool again.
    RoiSceneFixture f(imageArea());
    QVERIFY(f.exposed());
    setCurrentDrawKind(DrawKind::Circle);
    drag(&f.view, QPointF(0, 0), QPointF(40, 40), 4);
    QCOMPARE(f.rois().size(), 1);
    f.scene.clear();
    setCurrentDrawKind(DrawKind::Circle);
    DrawTool::shared().pressPoint = QPointF(0, 0);
    release(&f.view, QPointF(0, 0)); // a release without a press of this gesture
    QVERIFY(f.scene.items().isEmpty());
    QCOMPARE(currentDrawKind(), DrawKind::Select);
}

// Builds the application object and runs the slots. The moc file is included after it because the
// Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestDrawTools)
#include "test_drawtools.moc"
