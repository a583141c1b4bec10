// SPDX-License-Identifier: Apache-2.0
// Rotated rectangles, rings and polygons on the ROI scene with real mouse and key events: drawing,
// every handle, moving, nudging, binding, the values they return, painting, radial pairs and undo.
#include "roi/extraitems.h"
#include "roi/roicolor.h"
#include "roi/roihistory.h"
#include "scenefixture.h"
#include "support/menudriver.h"
#include "support/roiaccess.h"
#include "support/scene_events.h"

#include <QGraphicsPathItem>
#include <QPainter>
#include <QUndoStack>
#include <QtTest>

#include <cmath>

using namespace rktest::sceneevents;

namespace {

// Half of this size, (320, 240), goes into toRoiShape with it, and coordinateFields subtracts the
// same 320 and 240 by hand, so the two have to change together.
const QSize kImage(640, 480);

// Scene point of an image pixel.
QPointF px(double x, double y) { return RoiSceneFixture::scenePointOf(x, y); }

// The value OK would return for an item of the 640 x 480 image.
RoiShape valueOf(const GraphicsItem* item) { return item->toRoiShape(kImage.width() / 2, kImage.height() / 2, kImage); }

// Hovers onto a handle, presses, moves twice to the target (a resize follows the previous
// pointer position) and releases there.
void dragHandle(QGraphicsView* view, const QPointF& handle, const QPointF& target)
{
    move(view, handle);
    press(view, handle);
    move(view, target, Qt::LeftButton);
    // With the first move the previous pointer position is still the handle, so a resize would lag
    // one step behind. Repeating the move makes the previous position equal to the target before
    // the release.
    move(view, target, Qt::LeftButton);
    release(view, target);
}

// A click at each point: one vertex each while a polygon is drawn.
void clickAt(QGraphicsView* view, const QList<QPointF>& points)
{
    for (const QPointF& p : points) {
        press(view, p);
        release(view, p);
    }
}

// Moves the selected ROI by a body drag of (20, 10), one arrow key to the right, and binds it by
// the menu; its centre ends (21, 10) from where it was.
void moveNudgeBind(RoiSceneFixture& f, GraphicsItem* item, const QPointF& inside)
{
    drag(&f.view, inside, inside + QPointF(20, 10), 5);
    QTest::keyClick(&f.view, Qt::Key_Right);
    rktest::MenuEntries menu;
    rktest::chooseMenuEntry("checkAction", &menu);
    contextMenu(&f.view, inside + QPointF(21, 10));
    QVERIFY(menu.shown);
    QVERIFY(item->bound && item->locked);
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene).value(item).state, RoiBindState::Bound);
}

// A double click as the window system delivers it: press, release, press, double click, release.
void doubleClick(QGraphicsView* view, const QPointF& p)
{
    press(view, p);
    release(view, p);
    press(view, p);
    // QGraphicsView receives mouse input through its viewport, so the scene point is converted to
    // viewport pixels first.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->mapFromScene(p));
    release(view, p);
}

void drawBox(RoiSceneFixture& f, DrawKind kind, const QPointF& from, const QPointF& to)
{
    setCurrentDrawKind(kind);
    drag(&f.view, from, to, 8);
}

// Turns the flat x, y, x, y list into points in the same order. The bound i + 1 keeps the pair
// inside the list, so an empty list gives no points.
QList<QPointF> polygonOf(const RoiShape& shape)
{
    QList<QPointF> out;
    for (int i = 0; i + 1 < shape.values.size(); i += 2)
        out << QPointF(shape.values[i], shape.values[i + 1]);
    return out;
}

} // namespace

class TestRoiShapes : public QObject {
    Q_OBJECT
private slots:
    void init() { rk::DrawToolbox::instance().reset(); }
    void rotatedRect();
    void ring();
    void ringPaintsOnlyBetweenCircles();
    void polygon();
    void polygonClosing_data();
    void polygonClosing();
    void loadedValuesComeBack_data();
    void loadedValuesComeBack();
    void noRadialPairWithNewShapes();
    void coordinateFields_data();
    void coordinateFields();
    void unfinishedPolygonDroppedByAnotherTool();
    void kindChangeDeactivatesTheTool_data();
    void kindChangeDeactivatesTheTool();
    void undoRedo_data();
    void undoRedo();
};

void TestRoiShapes::rotatedRect()
{
    RoiSceneFixture f;
    f.scene.loadRois(roiData({}));
    QVERIFY(f.exposed());
    drawBox(f, DrawKind::RotatedRect, px(300, 200), px(340, 230));
    QCOMPARE(f.rois().size(), 1);
    auto* item = dynamic_cast<rk::GraphicsRotatedRectItem*>(f.rois().first());
    QVERIFY(item);
    QCOMPARE(item->shapeType, rk::RoiShapeType::RotatedRect);
    QCOMPARE(item->pos(), px(300, 200));
    QCOMPARE(item->rotation(), 0.0);
    QCOMPARE(int(item->sizeHandles.size()), 9);
    QVERIFY(item->sizeHandles[rk::kExtraHandle]->round && item->sizeHandles[rk::kExtraHandle]->isVisible());

    // The round handle above the top edge turns it: pointing right is 90 degrees clockwise.
    const double w = item->rectWidth, h = item->rectHeight;
    const QPointF knob = item->pos() + QPointF(0, -h / 2 - 20);
    QCOMPARE(int(item->handleAt(knob)), rk::kExtraHandle);
    dragHandle(&f.view, knob, item->pos() + QPointF(100, 0));
    QCOMPARE(item->rotation(), 90.0);
    QCOMPARE(item->pos(), px(300, 200));

    // Its "Right" handle now lies below the centre and widens it along its own axis.
    const QPointF right = item->pos() + QPointF(0, w / 2);
    QCOMPARE(item->handleAt(right), HandleDirection::Right);
    dragHandle(&f.view, right, right + QPointF(0, 10));
    QVERIFY(item->rectWidth > w);
    QCOMPARE(item->rectHeight, h);
    QCOMPARE(item->rotation(), 90.0);
    const double wider = item->rectWidth;

    moveNudgeBind(f, item, item->pos());
    QCOMPARE(valueOf(item).type, 3);
    QCOMPARE(valueOf(item).values, (QList<float>{321, 210, float(wider), float(h), 90}));
}

void TestRoiShapes::ring()
{
    RoiSceneFixture f;
    f.scene.loadRois(roiData({}));
    QVERIFY(f.exposed());
    drawBox(f, DrawKind::Ring, px(300, 200), px(340, 240));
    QCOMPARE(f.rois().size(), 1);
    auto* item = dynamic_cast<rk::GraphicsRingItem*>(f.rois().first());
    QVERIFY(item);
    QCOMPARE(item->shapeType, rk::RoiShapeType::Ring);
    QCOMPARE(item->rectWidth, item->rectHeight);
    QCOMPARE(item->innerRadius(), item->rectWidth / 4); // half the outer radius

    // The inner handle sets the inner radius to the pointer's distance from the centre.
    const double outer = item->rectWidth / 2;
    const QPointF inner = item->pos() + item->handlePoint(rk::kExtraHandle);
    QCOMPARE(int(item->handleAt(inner)), rk::kExtraHandle);
    dragHandle(&f.view, inner, item->pos() + QPointF(outer - 4, 0));
    QCOMPARE(float(item->innerRadius()), float(outer - 4));
    // It never reaches the outer circle.
    dragHandle(&f.view, item->pos() + item->handlePoint(rk::kExtraHandle), item->pos() + QPointF(outer + 30, 0));
    QCOMPARE(float(item->innerRadius()), float(outer - 1));
    const double half = std::floor(outer / 2);
    dragHandle(&f.view, item->pos() + item->handlePoint(rk::kExtraHandle), item->pos() + QPointF(half, 0));
    QCOMPARE(float(item->innerRadius()), float(half));

    // A size handle keeps it round and the inner circle at the same share of the outer one.
    const QPointF right = item->pos() + QPointF(outer, 0);
    QCOMPARE(item->handleAt(right), HandleDirection::Right);
    dragHandle(&f.view, right, right + QPointF(10, 0));
    QVERIFY(item->rectWidth > 2 * outer);
    QCOMPARE(item->rectWidth, item->rectHeight);
    QCOMPARE(float(item->innerRadius()), float(half / outer * item->rectWidth / 2));
    const float grown = float(item->rectWidth / 2);
    const float innerGrown = float(item->innerRadius());

    moveNudgeBind(f, item, item->pos() + QPointF(0, std::floor(grown * 0.75)));
    QCOMPARE(valueOf(item).type, 4);
    QCOMPARE(valueOf(item).values, (QList<float>{321, 210, innerGrown, grown}));
}

void TestRoiShapes::ringPaintsOnlyBetweenCircles()
{
    RoiSceneFixture f;
    roiColor = qint32(0xffff0000);
    f.scene.loadRois(roiData({{roiShape(4, {320, 240, 20, 60})}})); // bound, so drawn filled
    QImage withRing(kImage, QImage::Format_ARGB32);
    QPainter painter(&withRing);
    f.scene.render(&painter, QRectF(QPointF(), QSizeF(kImage)), f.scene.sceneRect());
    painter.end();
    const QImage background = RoiSceneTestAccess::image(f.scene)->convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(withRing.pixel(332, 252), background.pixel(332, 252));      // in the hole
    QVERIFY(withRing.pixel(348, 268) != background.pixel(348, 268));     // between the circles
    QCOMPARE(withRing.pixel(380, 240 + 50), background.pixel(380, 290)); // outside
}

void TestRoiShapes::polygon()
{
    RoiSceneFixture f;
    f.scene.loadRois(roiData({}));
    QVERIFY(f.exposed());
    setCurrentDrawKind(DrawKind::Polygon);
    clickAt(&f.view, {px(200, 100), px(300, 100), px(300, 180)});
    QVERIFY(f.rois().isEmpty()); // still being drawn
    doubleClick(&f.view, px(200, 200));
    QCOMPARE(f.rois().size(), 1);
    auto* item = dynamic_cast<rk::GraphicsPolygonItem*>(f.rois().first());
    QVERIFY(item);
    QVERIFY(item->isSelected());
    QCOMPARE(item->shapeType, rk::RoiShapeType::Polygon);
    QCOMPARE(currentDrawKind(), DrawKind::Select);
    QCOMPARE(item->pos(), px(250, 150)); // centre of the bounding box
    QCOMPARE(valueOf(item).values, (QList<float>{200, 100, 300, 100, 300, 180, 200, 200}));
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene).value(item).state, RoiBindState::Unbound);
    QCOMPARE(int(item->sizeHandles.size()), 4);
    for (SizeHandleRect* handle : item->sizeHandles)
        QVERIFY(handle->isVisible());
    for (QGraphicsItem* i : f.scene.items())
        QVERIFY(!qgraphicsitem_cast<QGraphicsPathItem*>(i)); // the drawing line is gone

    // A vertex handle moves that vertex only.
    dragHandle(&f.view, px(300, 180), px(320, 190));
    QCOMPARE(valueOf(item).values, (QList<float>{200, 100, 300, 100, 320, 190, 200, 200}));

    moveNudgeBind(f, item, px(250, 150));
    QCOMPARE(valueOf(item).type, 5);
    QCOMPARE(valueOf(item).values, (QList<float>{221, 110, 321, 110, 341, 200, 221, 210}));
}

void TestRoiShapes::polygonClosing_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("finish");
    QTest::addColumn<int>("vertices"); // of the polygon made; 0 for none
    QTest::addColumn<bool>("stillDrawing");
    QTest::newRow("enter after three") << 3 << "enter" << 3 << false;
    QTest::newRow("return after four") << 4 << "return" << 4 << false;
    // Two vertices make no polygon: Enter is refused and the outline stays open instead of being
    // dropped.
    QTest::newRow("enter after two") << 2 << "enter" << 0 << true;
    // The double click adds the second vertex, which is still one too few to close.
    QTest::newRow("double click after one") << 1 << "double" << 0 << true;
    QTest::newRow("double click after two") << 2 << "double" << 3 << false;
    QTest::newRow("escape after three") << 3 << "escape" << 0 << false;
    // The double click repeats the last vertex, so the count stays at two and nothing closes. Its
    // text matches none of the named finishes and takes the final else branch.
    QTest::newRow("same point twice") << 2 << "double click on the last" << 0 << true;
}

void TestRoiShapes::polygonClosing()
{
    QFETCH(int, clicks);
    QFETCH(QString, finish);
    QFETCH(int, vertices);
    QFETCH(bool, stillDrawing);
    RoiSceneFixture f;
    f.scene.loadRois(roiData({}));
    QVERIFY(f.exposed());
    setCurrentDrawKind(DrawKind::Polygon);
    const QList<QPointF> corners{{100, 100}, {200, 100}, {200, 200}, {100, 200}};
    for (const QPointF& c : corners.mid(0, clicks))
        clickAt(&f.view, {px(c.x(), c.y())});
    if (finish == "enter")
        QTest::keyClick(&f.view, Qt::Key_Enter);
    else if (finish == "return")
        QTest::keyClick(&f.view, Qt::Key_Return);
    else if (finish == "escape")
        QTest::keyClick(&f.view, Qt::Key_Escape);
    else if (finish == "double")
        doubleClick(&f.view, px(corners[clicks].x(), corners[clicks].y()));
    else
        doubleClick(&f.view, px(corners[clicks - 1].x(), corners[clicks - 1].y()));

    QCOMPARE(f.rois().size(), vertices > 0 ? 1 : 0);
    if (vertices > 0)
        QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene).value(f.rois().first()).state, RoiBindState::Unbound);
    if (vertices > 0)
        QCOMPARE(polygonOf(valueOf(f.rois().first())), corners.mid(0, vertices));
    auto* tool = static_cast<rk::PolygonTool*>(toolFor(DrawKind::Polygon));
    QCOMPARE(tool->drawing(&f.scene), stillDrawing);
    QCOMPARE(currentDrawKind(), stillDrawing ? DrawKind::Polygon : DrawKind::Select);
    if (!stillDrawing)
        return;
    // The outline goes on: one more vertex and Enter close it.
    clickAt(&f.view, {px(150, 300)});
    QTest::keyClick(&f.view, Qt::Key_Enter);
    QCOMPARE(f.rois().size(), 1);
    QVERIFY(polygonOf(valueOf(f.rois().first())).size() >= 3);
}

void TestRoiShapes::loadedValuesComeBack_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<float>>("values");
    // The fractions used in these rows are exact in binary, so an untouched value compares equal.
    // The angle must come back as -30, not as 330.
    QTest::newRow("rotated rectangle") << 3 << QList<float>{320, 240, 100.5f, 40.25f, -30};
    QTest::newRow("ring") << 4 << QList<float>{300.5f, 200, 12.5f, 40};
    QTest::newRow("polygon") << 5 << QList<float>{100, 100, 250.5f, 120, 180, 300, 90, 260};
}

void TestRoiShapes::loadedValuesComeBack()
{
    QFETCH(int, type);
    QFETCH(QList<float>, values);
    RoiSceneFixture f;
    f.scene.loadRois(roiData({{roiShape(type, values)}}));
    QCOMPARE(f.rois().size(), 1);
    GraphicsItem* item = f.rois().first();
    QCOMPARE(int(rk::roiShapeCodeOf(item->shapeType)), type);
    QVERIFY(item->bound && item->locked);
    QCOMPARE(valueOf(item).type, type);
    QCOMPARE(valueOf(item).values, values);
}

void TestRoiShapes::noRadialPairWithNewShapes()
{
    RoiSceneFixture f;
    f.scene.loadRois(roiData({{roiShape(0, {200, 200, 100, 100})}, {roiShape(4, {450, 300, 5, 20})}}));
    QVERIFY(f.exposed());
    for (const RoiEntry& e : RoiSceneTestAccess::roiEntries(f.scene))
        QCOMPARE(e.state, RoiBindState::Bound); // no radially locked partner
    // Unbound, the smaller one's menu offers no radial binding either.
    for (const QPointF& p : {px(200, 200), px(450, 300)}) {
        rktest::chooseMenuEntry("unCheckAction");
        contextMenu(&f.view, p);
    }
    rktest::MenuEntries menu;
    rktest::runWhenPopup([&menu](QWidget* popup) {
        rktest::recordMenu(qobject_cast<QMenu*>(popup), &menu);
        popup->close();
    });
    contextMenu(&f.view, px(450, 300));
    QVERIFY(menu.shown);
    QVERIFY(!menu.names.contains("radiusFixAction"));
    QVERIFY(menu.names.contains("checkAction"));
}

void TestRoiShapes::coordinateFields_data()
{
    // A loaded shape, unbound, then given a centre and a size as the dialog's fields do.
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<float>>("values");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<float>>("expected");
    QTest::newRow("rotated rectangle: its own sides")
        << 3 << QList<float>{320, 240, 100, 40, 30} << QSize(60, 20) << QList<float>{200, 150, 60, 20, 30};
    // The width drops from 80 to 40, so the outer radius is 20 and the inner one keeps its
    // quarter: 5. The height of 80 equals the old diameter and is ignored.
    QTest::newRow("ring: outer diameter from the width")
        << 4 << QList<float>{320, 240, 10, 40} << QSize(40, 80) << QList<float>{200, 150, 5, 20};
    // The width still equals the old diameter of 80, so the changed height decides: 60 gives an
    // outer radius of 30 and an inner one of 7.5.
    QTest::newRow("ring: outer diameter from a changed height")
        << 4 << QList<float>{320, 240, 10, 40} << QSize(80, 60) << QList<float>{200, 150, 7.5f, 30};
    // The box grows from 40 x 20 to 80 x 60, factors 2 and 3, around the new centre (200, 150).
    // Its corner is then (160, 120), and the vertex (340, 220) becomes (240, 180).
    QTest::newRow("polygon: its bounding box scales the vertices")
        << 5 << QList<float>{300, 200, 340, 200, 340, 220} << QSize(80, 60)
        << QList<float>{160, 120, 240, 120, 240, 180};
}

void TestRoiShapes::coordinateFields()
{
    QFETCH(int, type);
    QFETCH(QList<float>, values);
    QFETCH(QSize, size);
    QFETCH(QList<float>, expected);
    RoiSceneFixture f;
    f.scene.loadRois(roiData({{roiShape(type, values)}}));
    QVERIFY(f.exposed());
    GraphicsItem* item = f.rois().first();
    rktest::chooseMenuEntry("unCheckAction");
    contextMenu(&f.view, item->pos());
    item->setSelected(true);
    QVERIFY(!item->locked);
    f.scene.setSelectedGeometry(QPoint(200 - 320, 150 - 240), QRect(QPoint(), size));
    QCOMPARE(valueOf(item).values, expected);
    // Right-clicks find it at its new place (pixel corners are rounded).
    const QPointF hit = RoiSceneTestAccess::roiEntries(f.scene).value(item).pixelRect.center();
    QVERIFY(qAbs(hit.x() - 200) <= 0.5 && qAbs(hit.y() - 150) <= 0.5);
}

void TestRoiShapes::unfinishedPolygonDroppedByAnotherTool()
{
    RoiSceneFixture f;
    f.scene.loadRois(roiData({}));
    QVERIFY(f.exposed());
    setCurrentDrawKind(DrawKind::Polygon);
    clickAt(&f.view, {px(100, 100), px(200, 100)});
    drawBox(f, DrawKind::Rectangle, px(400, 300), px(440, 330));
    QCOMPARE(f.rois().size(), 1);
    QCOMPARE(f.rois().first()->shapeType, rk::RoiShapeType::Rectangle);
    QVERIFY(!static_cast<rk::PolygonTool*>(toolFor(DrawKind::Polygon))->drawing(&f.scene));
    for (QGraphicsItem* i : f.scene.items())
        QVERIFY(!qgraphicsitem_cast<QGraphicsPathItem*>(i));

    // A reload forgets an outline too: the next clicks start a new one.
    setCurrentDrawKind(DrawKind::Polygon);
    clickAt(&f.view, {px(100, 100), px(200, 100)});
    f.scene.loadRois(roiData({}));
    QVERIFY(!static_cast<rk::PolygonTool*>(toolFor(DrawKind::Polygon))->drawing(&f.scene));
    setCurrentDrawKind(DrawKind::Polygon);
    clickAt(&f.view, {px(300, 300), px(400, 300), px(400, 400)});
    QTest::keyClick(&f.view, Qt::Key_Enter);
    QCOMPARE(f.rois().size(), 1);
    QCOMPARE(valueOf(f.rois().first()).values, (QList<float>{300, 300, 400, 300, 400, 400}));
}

void TestRoiShapes::kindChangeDeactivatesTheTool_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("kept"); // the outline goes on
    QTest::newRow("another kind armed") << "rectangle" << false;
    QTest::newRow("select armed") << "select" << false;
    QTest::newRow("polygon armed again") << "polygon" << true;
    QTest::newRow("toolbox reset") << "reset" << false;
}

void TestRoiShapes::kindChangeDeactivatesTheTool()
{
    // Leaving the polygon kind drops the outline at once, before any press on the scene.
    QFETCH(QString, change);
    QFETCH(bool, kept);
    RoiSceneFixture f;
    f.scene.loadRois(roiData({}));
    QVERIFY(f.exposed());
    setCurrentDrawKind(DrawKind::Polygon);
    clickAt(&f.view, {px(100, 100), px(200, 100)});
    auto* tool = static_cast<rk::PolygonTool*>(toolFor(DrawKind::Polygon));
    QVERIFY(tool->drawing(&f.scene));
    if (change == "rectangle")
        setCurrentDrawKind(DrawKind::Rectangle);
    else if (change == "select")
        setCurrentDrawKind(DrawKind::Select);
    else if (change == "polygon")
        setCurrentDrawKind(DrawKind::Polygon);
    else
        rk::DrawToolbox::instance().reset();
    QCOMPARE(tool->drawing(&f.scene), kept);
    QCOMPARE(DrawToolTestAccess::vertices(*tool).size(), kept ? 2 : 0);
    int lines = 0;
    for (QGraphicsItem* i : f.scene.items())
        lines += qgraphicsitem_cast<QGraphicsPathItem*>(i) ? 1 : 0;
    QCOMPARE(lines, kept ? 1 : 0);
    if (change == "reset")
        QCOMPARE(currentDrawKind(), DrawKind::Select);
}

void TestRoiShapes::undoRedo_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("rotated rectangle") << int(DrawKind::RotatedRect);
    QTest::newRow("ring") << int(DrawKind::Ring);
    QTest::newRow("polygon") << int(DrawKind::Polygon);
}

void TestRoiShapes::undoRedo()
{
    QFETCH(int, kind);
    RoiSceneFixture f;
    QUndoStack stack;
    rk::RoiEditHistory history(&f.scene, &stack);
    f.scene.loadRois(roiData({}));
    QVERIFY(f.exposed());
    if (DrawKind(kind) == DrawKind::Polygon) {
        setCurrentDrawKind(DrawKind::Polygon);
        clickAt(&f.view, {px(200, 100), px(300, 100)});
        doubleClick(&f.view, px(250, 200));
    } else {
        drawBox(f, DrawKind(kind), px(300, 200), px(340, 240));
    }
    QCOMPARE(f.rois().size(), 1);
    GraphicsItem* item = f.rois().first();
    const RoiShape drawn = valueOf(item);

    // Each shape's own handle: turn, inner radius, a vertex.
    const QPointF handle =
        item->mapToScene(item->handlePoint(DrawKind(kind) == DrawKind::Polygon ? 0 : rk::kExtraHandle));
    dragHandle(&f.view, handle, item->pos() + QPointF(12, 3));
    const RoiShape edited = valueOf(item);
    QVERIFY(edited.values != drawn.values);
    QCOMPARE(stack.count(), 2);

    history.undo();
    QCOMPARE(valueOf(item).values, drawn.values);
    history.undo();
    QVERIFY(f.rois().isEmpty());
    history.redo();
    history.redo();
    QCOMPARE(f.rois().size(), 1);
    QCOMPARE(valueOf(f.rois().first()).values, edited.values);
}

// The tests use widgets, so they need the application object this macro creates. The moc include
// follows because a Q_OBJECT class defined in a .cpp file needs its generated code in the same
// file.
QTEST_MAIN(TestRoiShapes)
#include "test_roishapes.moc"
