// SPDX-License-Identifier: Apache-2.0
// The ROI scene with real events: loading ROI values, routing to the tools, keys, zoom,
// positioning cross and pixel read-out.
#include "scenefixture.h"
#include "support/roiaccess.h"
#include "support/scene_events.h"
#include "support/viewer_events.h"

#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QSignalSpy>
#include <QtTest>

#include <opencv2/core.hpp>

#include <cmath>
#include <limits>

using namespace rktest::sceneevents;

class TestRoiScene : public QObject {
    Q_OBJECT
private slots:
    void loadFirstShapeOfGroup();
    void loadCreatesItems_data();
    void loadCreatesItems();
    void loadClampsToImage_data();
    void loadClampsToImage();
    void loadSkipsIncomplete();
    void loadKeepsAsideUnusableValues_data();
    void loadKeepsAsideUnusableValues();
    void loadKeepsAsideLimits();
    void loadPair_data();
    void loadPair();
    void loadOtherCountResetsRadial();
    void loadEmptyImage();
    void loadWithoutAnyImageKeepsPlaces();
    void loadLeavesCallerData();
    void loadHoldsRoisInsideImage_data();
    void loadHoldsRoisInsideImage();
    void loadKnowsEveryRoi_data();
    void loadKnowsEveryRoi();
    void roiBatchKeepsSetWhole();
    void background();
    void backgroundFormat_data();
    void backgroundFormat();
    void pixelRect();
    void drawnRoiEntersUnbound();
    void arrowKeys_data();
    void arrowKeys();
    void boundRoiNotDragged();
    void pressWithArmedKindStopsRadial();
    void setSelectedGeometry();
    void wheel_data();
    void wheel();
    void zoomStep_data();
    void zoomStep();
    void positioningCross();
    void readout();
    void readoutOfBackgrounds_data();
    void readoutOfBackgrounds();
    void readoutNotUpdatedWhenIdle();
    void passToDefaultIgnoresOtherTypes();
};

void TestRoiScene::loadFirstShapeOfGroup()
{
    RoiSceneFixture f;
    const QList<RoiShape> group{roiShape(0, {100, 50, 40, 20}), roiShape(1, {10, 10, 5}), roiShape(2, {1, 1, 9, 9})};
    QVERIFY(f.scene.loadRois(roiData({group})));
    QCOMPARE(f.rois().size(), 1);
    GraphicsItem* item = f.rois().first();
    QCOMPARE(int(item->shapeType), int(rk::RoiShapeType::Rectangle));
    QVERIFY(!dynamic_cast<GraphicsEllipseItem*>(item));
    QCOMPARE(item->boundingRect().size(), QSizeF(40, 20));
    QCOMPARE(item->pos(), QPointF(100 - 320, 50 - 240));
    QVERIFY(item->bound && item->locked);
    QCOMPARE(item->zValue(), 1.0);
    QCOMPARE(item->pen().style(), Qt::NoPen);
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene).size(), 1);
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene).first().state, RoiBindState::Bound);
}

void TestRoiScene::loadCreatesItems_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<float>>("values");
    QTest::addColumn<int>("shapeCode");
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("rectangle") << 0 << QList<float>{320, 240, 60.7f, -30} << int(rk::RoiShapeType::Rectangle)
                               << QSizeF(60, 30);
    // Circle and ellipse sizes are 2 x |value|, truncated after doubling.
    QTest::newRow("circle") << 1 << QList<float>{320, 240, 25.9f} << int(rk::RoiShapeType::Circle) << QSizeF(51, 51);
    QTest::newRow("circle half pixel") << 1 << QList<float>{320, 240, 30.5f} << int(rk::RoiShapeType::Circle)
                                       << QSizeF(61, 61);
    QTest::newRow("ellipse") << 2 << QList<float>{300, 200, 30, 20} << int(rk::RoiShapeType::Ellipse) << QSizeF(60, 40);
    QTest::newRow("ellipse half pixels") << 2 << QList<float>{300, 200, 30.5f, -15.5f} << int(rk::RoiShapeType::Ellipse)
                                         << QSizeF(61, 31);
}

void TestRoiScene::loadCreatesItems()
{
    QFETCH(int, type);
    QFETCH(QList<float>, values);
    QFETCH(int, shapeCode);
    QFETCH(QSizeF, size);
    RoiSceneFixture f;
    f.scene.loadRois(roiData({{roiShape(type, values)}}));
    QCOMPARE(f.rois().size(), 1);
    GraphicsItem* item = f.rois().first();
    QCOMPARE(int(item->shapeType), shapeCode);
    // Circles and ellipses share one item class; only the rectangle is not a GraphicsEllipseItem.
    QCOMPARE(dynamic_cast<GraphicsEllipseItem*>(item) != nullptr, type != 0);
    QCOMPARE(item->boundingRect().size(), size);
    // The position keeps the centre of the values and does not depend on how the size was
    // truncated.
    QCOMPARE(item->pos(), QPointF(values[0] - 320, values[1] - 240));
}

// The same limits as in clampGroupToImage, seen on the finished item. Item widths are diameters
// for circles, so a radius cut to 400 shows as 800, and a radius of 700, which is kept, as 1400.
void TestRoiScene::loadClampsToImage_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<float>("size");
    QTest::addColumn<double>("itemWidth");
    // 1000 x 800 image.
    QTest::newRow("circle radius 900 -> 400") << 1 << 900.f << 800.0;
    QTest::newRow("circle radius 700 kept") << 1 << 700.f << 1400.0;
    QTest::newRow("rect width 1200 -> 500") << 0 << 1200.f << 500.0;
    QTest::newRow("rect width 1000 kept") << 0 << 1000.f << 1000.0;
}

void TestRoiScene::loadClampsToImage()
{
    QFETCH(int, type);
    QFETCH(float, size);
    QFETCH(double, itemWidth);
    RoiSceneFixture f;
    // A circle takes three values and a rectangle four, so the size under test is at index 2 in
    // both. The height of 50 is well within the image.
    const QList<float> values = type == 1 ? QList<float>{500, 400, size} : QList<float>{500, 400, size, 50};
    f.scene.loadRois(roiData({{roiShape(type, values)}}, 1000, 800));
    QCOMPARE(f.rois().size(), 1);
    QCOMPARE(f.rois().first()->boundingRect().width(), itemWidth);
}

void TestRoiScene::loadSkipsIncomplete()
{
    RoiSceneFixture f;
    f.scene.loadRois(roiData({{roiShape(0, {1, 2, 3})},
                              {roiShape(1, {1, 2})},
                              {roiShape(7, {1, 2, 3, 4})},
                              {},
                              {roiShape(2, {300, 200, 30, 20})}}));
    QCOMPARE(f.rois().size(), 1);
    QCOMPARE(int(f.rois().first()->shapeType), int(rk::RoiShapeType::Ellipse));
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene).size(), 1);
    // Too few values of a known type are kept aside; an unknown type or an empty group is not.
    QCOMPARE(RoiSceneTestAccess::keptAsideGroups(f.scene).size(), 2);
    QCOMPARE(RoiSceneTestAccess::keptAsideGroups(f.scene)[0].first().values, (QList<float>{1, 2, 3}));
    QCOMPARE(RoiSceneTestAccess::keptAsideGroups(f.scene)[1].first().values, (QList<float>{1, 2}));
}

// Puts each of six bad values at each position of a rectangle, a circle and an ellipse: 6 x (4 + 3
// + 4) = 66 rows, and one more for a value beyond those a rectangle needs. Centres and sizes are
// thus held to the same limit.
void TestRoiScene::loadKeepsAsideUnusableValues_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<float>>("values");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const QList<QPair<const char*, float>> bad{{"nan", nan},    {"+inf", inf},     {"-inf", -inf},
                                               {"1e10", 1e10f}, {"-1e10", -1e10f}, {"1000001", 1000001.f}};
    const QList<QPair<int, QList<float>>> shapes{{0, {100, 80, 40, 20}}, {1, {100, 80, 30}}, {2, {100, 80, 30, 15}}};
    for (const auto& shape : shapes) {
        for (int position = 0; position < shape.second.size(); ++position) {
            for (const auto& value : bad) {
                QList<float> values = shape.second;
                // Only one value is replaced, so a row fails to load for that value alone.
                values[position] = value.second;
                QTest::addRow("type %d value %d %s", shape.first, position, value.first) << shape.first << values;
            }
        }
    }
    // A rectangle uses four values, but the fifth is checked too, so one unusable number anywhere
    // in the list puts the group aside.
    QTest::newRow("nan in an extra value") << 0 << QList<float>{100, 80, 40, 20, nan};
}

void TestRoiScene::loadKeepsAsideUnusableValues()
{
    QFETCH(int, type);
    QFETCH(QList<float>, values);
    const QList<RoiShape> bad{roiShape(type, values), roiShape(1, {5, 5, 5})};
    for (const bool withImage : {true, false}) {
        RoiSceneFixture f;
        f.scene.loadRois(roiData({{roiShape(1, {300, 200, 20})}, bad}, withImage ? 640 : 0, withImage ? 480 : 0));
        QCOMPARE(f.rois().size(), 1); // only the usable circle became an item
        QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene).size(), 1);
        QCOMPARE(f.rois().first()->boundingRect().size(), QSizeF(40, 40));
        QCOMPARE(RoiSceneTestAccess::keptAsideGroups(f.scene).size(), 1);
        QCOMPARE(rktest::shapeBits(RoiSceneTestAccess::keptAsideGroups(f.scene).first()),
                 rktest::shapeBits(bad)); // whole, unchanged
    }
}

void TestRoiScene::loadKeepsAsideLimits()
{
    RoiSceneFixture f;
    // Exactly 1,000,000 pixels is still within the limit.
    f.scene.loadRois(
        roiData({{roiShape(0, {-1000000.f, 1000000.f, 40, 20})}, {roiShape(1, {0, 0, -1000064.f})}}, 0, 0));
    QCOMPARE(f.rois().size(), 1);
    QCOMPARE(int(f.rois().first()->shapeType), int(rk::RoiShapeType::Rectangle));
    QCOMPARE(RoiSceneTestAccess::keptAsideGroups(f.scene).size(), 1);
    f.scene.loadRois(roiData({}));
    QVERIFY(RoiSceneTestAccess::keptAsideGroups(f.scene).isEmpty()); // every load starts afresh
}

// With exactly two ROIs loaded, the one with the smaller area is locked to the radius and the
// larger one is the anchor. The first two rows swap the sizes, so the choice cannot come from the
// loading order; the third has 4000 on both sides and tests the tie.
void TestRoiScene::loadPair_data()
{
    QTest::addColumn<QSize>("firstSize");
    QTest::addColumn<QSize>("secondSize");
    QTest::newRow("100x100 and 40x40") << QSize(100, 100) << QSize(40, 40);
    QTest::newRow("40x40 and 100x100") << QSize(40, 40) << QSize(100, 100);
    QTest::newRow("equal areas") << QSize(100, 40) << QSize(40, 100);
}

void TestRoiScene::loadPair()
{
    QFETCH(QSize, firstSize);
    QFETCH(QSize, secondSize);
    RoiSceneFixture f;
    RoiSceneTestAccess::radialMode(f.scene) = true;
    f.scene.loadRois(roiData({{roiShape(0, {200, 200, float(firstSize.width()), float(firstSize.height())})},
                              {roiShape(0, {400, 300, float(secondSize.width()), float(secondSize.height())})}}));
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene).size(), 2);
    GraphicsItem* first = RoiSceneTestAccess::roiEntries(f.scene).firstKey();
    GraphicsItem* last = RoiSceneTestAccess::roiEntries(f.scene).lastKey();
    const auto area = [](GraphicsItem* g) {
        return qint64(g->boundingRect().width() * g->boundingRect().height());
    };
    GraphicsItem* smaller = area(first) <= area(last) ? first : last;
    GraphicsItem* larger = smaller == first ? last : first;
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene)[smaller].state, RoiBindState::RadiusLocked);
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene)[larger].state, RoiBindState::Bound);
    QCOMPARE(RoiSceneTestAccess::radialAnchor(f.scene), larger->pos());
    QCOMPARE(RoiSceneTestAccess::radialOrigin(f.scene), smaller->pos());
    QCOMPARE(RoiSceneTestAccess::radialMode(f.scene), 1); // left as it was
    if (firstSize.width() * firstSize.height() == secondSize.width() * secondSize.height())
        QCOMPARE(smaller, first);
}

void TestRoiScene::loadOtherCountResetsRadial()
{
    RoiSceneFixture f;
    RoiSceneTestAccess::radialMode(f.scene) = true;
    RoiSceneTestAccess::radialAnchor(f.scene) = QPointF(3, 4);
    RoiSceneTestAccess::radialOrigin(f.scene) = QPointF(5, 6);
    f.scene.loadRois(
        roiData({{roiShape(1, {100, 100, 20})}, {roiShape(1, {300, 100, 30})}, {roiShape(1, {500, 100, 40})}}));
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene).size(), 3);
    QCOMPARE(RoiSceneTestAccess::radialMode(f.scene), 0);
    QCOMPARE(RoiSceneTestAccess::radialAnchor(f.scene), QPointF(0, 0));
    QCOMPARE(RoiSceneTestAccess::radialOrigin(f.scene), QPointF(0, 0));
    for (const RoiEntry& e : RoiSceneTestAccess::roiEntries(f.scene))
        QCOMPARE(e.state, RoiBindState::Bound);
}

void TestRoiScene::loadEmptyImage()
{
    RoiSceneFixture f;
    QCOMPARE(RoiSceneTestAccess::imageSize(f.scene), QSize(-1, -1));
    QCOMPARE(RoiSceneTestAccess::imageHalfWidth(f.scene), 0.0);
    f.scene.loadRois(roiData({}, 640, 480));
    QVERIFY(RoiSceneTestAccess::pixmapItem(f.scene));
    f.scene.loadRois(roiData({{roiShape(0, {100, 100, 40, 40})}}, 0, 0));
    QVERIFY(!RoiSceneTestAccess::pixmapItem(f.scene));
    QVERIFY(!RoiSceneTestAccess::image(f.scene));
    QCOMPARE(f.scene.toPixel(QPointF(10, 10)), QPoint(0, 0));
    QCOMPARE(RoiSceneTestAccess::imageHalfWidth(f.scene), 320.0);
    QCOMPARE(RoiSceneTestAccess::imageHalfHeight(f.scene), 240.0);
    QCOMPARE(RoiSceneTestAccess::imageSize(f.scene), QSize(640, 480));
    QCOMPARE(f.rois().size(), 1);
    QCOMPARE(f.rois().first()->pos(), QPointF(100 - 320, 100 - 240));
    // The wheel does nothing without a background.
    const QTransform before = f.view.transform();
    rktest::viewerevents::wheel(&f.view, 240);
    QCOMPARE(f.view.transform(), before);
}

// A scene that has never shown an image has no rectangle to keep ROIs in: they stay where their
// values put them (they used to be pulled towards the items loaded before them).
void TestRoiScene::loadWithoutAnyImageKeepsPlaces()
{
    // A scene of its own, without the fixture and without a view, so no image size is ever set.
    // The halves are then 0, and scene positions equal the pixel centres.
    RoiScene scene;
    const QList<QPointF> centres{{100, 100}, {400, 300}, {-50, 900}};
    QList<QList<RoiShape>> groups;
    for (const QPointF& c : centres)
        groups << QList<RoiShape>{roiShape(0, {float(c.x()), float(c.y()), 40, 30})};
    scene.loadRois(rktest::roiOf(groups));
    QList<QPointF> placed;
    // Ascending order lists items from the bottom of the stack up. For siblings with equal z
    // values that is the order of insertion, so the list can be compared with the centres
    // directly.
    for (QGraphicsItem* i : scene.items(Qt::AscendingOrder))
        if (auto* g = qgraphicsitem_cast<GraphicsItem*>(i))
            placed << g->pos();
    QCOMPARE(placed, centres);
    // Moving one is not held either.
    GraphicsItem* roi = qgraphicsitem_cast<GraphicsItem*>(scene.items(Qt::AscendingOrder).first());
    roi->setPos(2000, -700);
    QCOMPARE(roi->pos(), QPointF(2000, -700));
}

// The radius of 900 is beyond the limit and the group has a second shape, so the load has two
// reasons to change the values. Both changes must happen on a copy.
void TestRoiScene::loadLeavesCallerData()
{
    RoiSceneFixture f;
    const RK_DETECTOR_ROI_DATA data = roiData({{roiShape(1, {500, 400, 900}), roiShape(0, {1, 1, 1, 1})}}, 1000, 800);
    f.scene.loadRois(data);
    QCOMPARE(data.groups.first().size(), 2);
    QCOMPARE(data.groups.first().first().values[2], 900.f);
}

void TestRoiScene::loadHoldsRoisInsideImage_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<float>>("values");
    QTest::addColumn<QPointF>("pos");
    // 640 x 480 image: scene x from -320 to 320, y from -240 to 240.
    QTest::newRow("rect inside") << 0 << QList<float>{100, 80, 40, 30} << QPointF(-220, -160);
    QTest::newRow("rect over the top-left corner") << 0 << QList<float>{5, 5, 40, 30} << QPointF(-300, -225);
    QTest::newRow("rect over the right edge") << 0 << QList<float>{630, 200, 40, 30} << QPointF(300, -40);
    QTest::newRow("circle over the bottom edge") << 1 << QList<float>{300, 478, 10} << QPointF(-20, 230);
}

// A loaded ROI that would reach past the image is held inside it, as a move would hold it.
void TestRoiScene::loadHoldsRoisInsideImage()
{
    QFETCH(int, type);
    QFETCH(QList<float>, values);
    QFETCH(QPointF, pos);
    RoiSceneFixture f;
    f.scene.loadRois(roiData({{roiShape(type, values)}}));
    QCOMPARE(f.rois().size(), 1);
    QCOMPARE(f.rois().first()->pos(), pos);
    QCOMPARE(f.scene.entries().value(f.rois().first()).pixelRect, f.scene.pixelRectOf(f.rois().first()));
}

void TestRoiScene::loadKnowsEveryRoi_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::newRow("one, no image") << 1 << 0;
    QTest::newRow("many, no image") << 60 << 0;
    QTest::newRow("many on an image") << 60 << 640;
}

// Every loaded ROI is in the scene's ROI set, in the stacking in load order, and has a bound
// entry with its pixel rectangle, however many go in at once; a group that makes no item
// (empty, unusable values) is in none of them.
void TestRoiScene::loadKnowsEveryRoi()
{
    QFETCH(int, count);
    QFETCH(int, width);
    QList<QList<RoiShape>> groups;
    QList<double> expectedX; // scene x of each item, bottom up
    const double half = width / 2;
    for (int i = 0; i < count; ++i) {
        const float x = float(40 + (i * 37) % 560), y = float(40 + (i * 53) % 400);
        groups.append({i % 2 ? roiShape(1, {x, y, 10}) : roiShape(0, {x, y, 20, 16})});
        expectedX << x - half;
        if (i == count / 2)
            groups << QList<RoiShape>() << QList<RoiShape>{roiShape(0, {x, y, 20})};
    }
    RoiSceneFixture f;
    f.scene.loadRois(roiData(groups, width, width * 3 / 4));
    QList<GraphicsItem*> walked;
    QList<double> walkedX;
    for (QGraphicsItem* i : f.scene.items(Qt::AscendingOrder))
        if (auto* g = qgraphicsitem_cast<GraphicsItem*>(i)) {
            walked << g;
            walkedX << g->pos().x();
        }
    QCOMPARE(walkedX, expectedX);
    const std::set<GraphicsItem*> known(walked.begin(), walked.end());
    QVERIFY(f.scene.roiItems() == known);
    QVERIFY(f.scene.roiStacking() == std::vector<GraphicsItem*>(walked.begin(), walked.end()));
    QCOMPARE(f.scene.entries().size(), count);
    for (GraphicsItem* roi : walked) {
        QVERIFY(f.scene.entries().contains(roi));
        QCOMPARE(f.scene.entries().value(roi).state, RoiBindState::Bound);
        QCOMPARE(f.scene.entries().value(roi).pixelRect, f.scene.pixelRectOf(roi));
    }
}

// ROIs that come and go while a batch is open are seen by whoever asks during the batch and
// after it, exactly as without one.
void TestRoiScene::roiBatchKeepsSetWhole()
{
    RoiScene scene;
    scene.beginRoiBatch();
    auto* first = new GraphicsRectItem(QRect(0, 0, 10, 10));
    auto* second = new GraphicsRectItem(QRect(0, 0, 10, 10));
    auto* third = new GraphicsRectItem(QRect(0, 0, 10, 10));
    scene.addItem(first);
    scene.addItem(second);
    QCOMPARE(scene.roiItems(), (std::set<GraphicsItem*>{first, second}));
    scene.addItem(third);
    scene.removeItem(second); // leaves while still only noted
    QCOMPARE(scene.roiItems(), (std::set<GraphicsItem*>{first, third}));
    scene.endRoiBatch();
    QCOMPARE(scene.roiItems(), (std::set<GraphicsItem*>{first, third}));
    scene.addItem(second);
    QCOMPARE(scene.roiItems().size(), std::size_t(3));
    delete first;
    QCOMPARE(scene.roiItems(), (std::set<GraphicsItem*>{second, third}));
}

void TestRoiScene::background()
{
    RoiSceneFixture f;
    f.scene.loadRois(roiData({}, 320, 240)); // half the view: fitted at scale 2
    QVERIFY(RoiSceneTestAccess::pixmapItem(f.scene));
    QCOMPARE(RoiSceneTestAccess::pixmapItem(f.scene)->offset(), QPointF(-160, -120));
    QCOMPARE(RoiSceneTestAccess::pixmapItem(f.scene)->pos(), QPointF(0, 0));
    QCOMPARE(f.scene.sceneRect(), QRectF(-160, -120, 320, 240));
    QCOMPARE(f.view.transform(), QTransform::fromScale(2, 2));
    QCOMPARE(RoiSceneTestAccess::imageSize(f.scene), QSize(320, 240));
    QVERIFY(RoiSceneTestAccess::image(f.scene));
    QCOMPARE(RoiSceneTestAccess::image(f.scene)->size(), QSize(320, 240));
    // Odd sizes: integer halves.
    f.scene.loadRois(roiData({}, 641, 481));
    QCOMPARE(RoiSceneTestAccess::imageHalfWidth(f.scene), 320.0);
    QCOMPARE(f.scene.sceneRect(), QRectF(-320, -240, 641, 481));
}

void TestRoiScene::backgroundFormat_data()
{
    QTest::addColumn<int>("matType");
    QTest::addColumn<int>("format"); // of the background image and its pixmap's source
    QTest::newRow("grey stays grey") << CV_8UC1 << int(QImage::Format_Grayscale8);
    QTest::newRow("colour as opaque 32 bits") << CV_8UC3 << int(QImage::Format_RGB32);
    QTest::newRow("with alpha") << CV_8UC4 << int(QImage::Format_ARGB32);
}

void TestRoiScene::backgroundFormat()
{
    // The background is made as the viewer makes its image: a grey matrix is not widened to
    // ARGB32, and the pixels and the read-out are those of the matrix.
    QFETCH(int, matType);
    QFETCH(int, format);
    RoiSceneFixture f;
    cv::Mat mat(48, 64, matType, cv::Scalar(10, 20, 30, 255));
    mat.at<uchar>(5, 7 * mat.channels()) = 200;
    RK_DETECTOR_ROI_DATA data;
    data.image = mat;
    f.scene.loadRois(data);
    QVERIFY(RoiSceneTestAccess::image(f.scene));
    QCOMPARE(int(RoiSceneTestAccess::image(f.scene)->format()), format);
    const QColor corner = RoiSceneTestAccess::image(f.scene)->pixelColor(0, 0);
    const QColor marked = RoiSceneTestAccess::image(f.scene)->pixelColor(7, 5);
    if (mat.channels() == 1) {
        QCOMPARE(corner, QColor(10, 10, 10));
        QCOMPARE(marked, QColor(200, 200, 200));
    } else {
        QCOMPARE(corner, QColor(30, 20, 10)); // B G R in the matrix
        QCOMPARE(marked.blue(), 200);
    }
    QCOMPARE(RoiSceneTestAccess::pixmapItem(f.scene)->pixmap().size(), QSize(64, 48));
}

void TestRoiScene::pixelRect()
{
    RoiSceneFixture f;
    f.scene.loadRois(roiData({{roiShape(0, {100, 50, 40, 20})}}));
    GraphicsItem* item = f.rois().first();
    QCOMPARE(f.scene.toPixel(RoiSceneTestAccess::pixmapItem(f.scene)->mapToScene(QPointF(-320 + 100.5, -240 + 50.5))),
             QPoint(100, 50));
    QCOMPARE(f.scene.pixelRectOf(item), QRectF(QPointF(80, 40), QPointF(120, 60)));
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene).first().pixelRect, QRectF(QPointF(80, 40), QPointF(120, 60)));
    QCOMPARE(f.scene.pixelRectOf(nullptr), QRectF());
}

void TestRoiScene::drawnRoiEntersUnbound()
{
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(roiData({}));
    QSignalSpy spy(&f.scene, &RoiScene::sgResetItem);
    setCurrentDrawKind(DrawKind::Ellipse);
    const QPointF centre = RoiSceneFixture::scenePointOf(200, 200);
    drag(&f.view, centre, centre + QPointF(40, 20), 10);
    QCOMPARE(f.rois().size(), 1);
    GraphicsItem* item = f.rois().first();
    QVERIFY(RoiSceneTestAccess::roiEntries(f.scene).contains(item));
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene)[item].state, RoiBindState::Unbound);
    QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene)[item].pixelRect, f.scene.pixelRectOf(item));
    QVERIFY(!item->bound);
    QCOMPARE(currentDrawKind(), DrawKind::Select);
    QVERIFY(spy.count() >= 1);
    QCOMPARE(spy.last().at(0).toPoint(), QPoint(240, 220)); // the pixel under the release point
    QCOMPARE(spy.last().at(1).toRect(), item->boundingRect().toRect());
}

// The delta is for one key press, in scene units. A locked item and a key that is not an arrow
// must both leave the position as it was.
void TestRoiScene::arrowKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<bool>("locked");
    QTest::newRow("left") << int(Qt::Key_Left) << QPointF(-1, 0) << false;
    QTest::newRow("right") << int(Qt::Key_Right) << QPointF(1, 0) << false;
    QTest::newRow("up") << int(Qt::Key_Up) << QPointF(0, -1) << false;
    QTest::newRow("down") << int(Qt::Key_Down) << QPointF(0, 1) << false;
    QTest::newRow("locked stays") << int(Qt::Key_Left) << QPointF(0, 0) << true;
    QTest::newRow("other key") << int(Qt::Key_A) << QPointF(0, 0) << false;
}

void TestRoiScene::arrowKeys()
{
    QFETCH(int, key);
    QFETCH(QPointF, delta);
    QFETCH(bool, locked);
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(roiData({{roiShape(0, {300, 200, 40, 40})}}));
    GraphicsItem* item = f.rois().first();
    if (!locked) {
        item->locked = false;
        item->bound = false;
    }
    item->setSelected(true);
    QSignalSpy spy(&f.scene, &RoiScene::sgResetItem);
    const QPointF before = item->pos();
    f.view.setFocus();
    QTest::keyClick(&f.view, Qt::Key(key));
    QTest::keyClick(&f.view, Qt::Key(key));
    QCOMPARE(item->pos(), before + 2 * delta);
    if (!locked && !delta.isNull()) {
        QCOMPARE(spy.count(), 2);
        QCOMPARE(RoiSceneTestAccess::roiEntries(f.scene)[item].pixelRect, f.scene.pixelRectOf(item));
    }
}

void TestRoiScene::boundRoiNotDragged()
{
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(roiData({{roiShape(0, {300, 200, 60, 60})}}));
    GraphicsItem* item = f.rois().first();
    const QPointF start = item->pos();
    drag(&f.view, start, start + QPointF(50, 50), 5); // first press selects it
    // The first drag may do no more than select the item, so only the second one tests that the
    // tool respects bound.
    drag(&f.view, start, start + QPointF(50, 50), 5); // then the tool has it, but it is bound
    QCOMPARE(item->pos(), start);
    QCOMPARE(item->boundingRect().size(), QSizeF(60, 60));
}

void TestRoiScene::pressWithArmedKindStopsRadial()
{
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(roiData({}));
    RoiSceneTestAccess::radialMode(f.scene) = true;
    setCurrentDrawKind(DrawKind::Rectangle);
    press(&f.view, QPointF(0, 0));
    QCOMPARE(RoiSceneTestAccess::radialMode(f.scene), 0);
    release(&f.view, QPointF(0, 0));
}

// The point is the new centre in scene coordinates, and only the size of the rectangle is looked
// at here. The change needs exactly one selected item that is not locked.
void TestRoiScene::setSelectedGeometry()
{
    RoiSceneFixture f;
    f.scene.loadRois(
        roiData({{roiShape(0, {300, 200, 60, 60})}, {roiShape(1, {100, 100, 20})}, {roiShape(1, {500, 300, 20})}}));
    // Found by size, because the order of the items in the list is no sure sign of which one was
    // loaded from which group.
    GraphicsItem* item = f.roiOfSize(QSizeF(60, 60));
    item->setSelected(true);
    // Locked: nothing changes.
    f.scene.setSelectedGeometry(QPoint(100 - 320, 50 - 240), QRect(0, 0, 40, 20));
    QCOMPARE(item->pos(), QPointF(300 - 320, 200 - 240));
    item->locked = item->bound = false;
    f.scene.setSelectedGeometry(QPoint(100 - 320, 50 - 240), QRect(0, 0, 40, 20));
    QCOMPARE(item->pos(), QPointF(100 - 320, 50 - 240));
    QCOMPARE(item->boundingRect().size(), QSizeF(40, 20));
    // Two selected: nothing.
    f.roiOfSize(QSizeF(40, 40))->setSelected(true);
    // The first item is unlocked by now, so only the second selection can stop the change to 80 x
    // 80.
    f.scene.setSelectedGeometry(QPoint(0, 0), QRect(0, 0, 80, 80));
    QCOMPARE(item->boundingRect().size(), QSizeF(40, 20));
}

// The factor is 1.1 for each full notch of 120. Two notches give 1.1 x 1.1 = 1.21, a delta of 100
// holds no full notch and gives 1, and one notch back divides by 1.1.
void TestRoiScene::wheel_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("factor");
    QTest::newRow("two notches") << 240 << 1.21;
    QTest::newRow("less than a notch") << 100 << 1.0;
    QTest::newRow("one notch back") << -120 << 1 / 1.1;
}

void TestRoiScene::wheel()
{
    QFETCH(int, delta);
    QFETCH(double, factor);
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(roiData({}));
    // Taken after the load, since fitting the image sets the scale, and the factor applies to
    // whatever scale is current.
    const double before = f.view.transform().m11();
    rktest::viewerevents::wheel(&f.view, delta);
    QVERIFY(qAbs(f.view.transform().m11() - before * factor) < 1e-9);
    QCOMPARE(f.view.transform().m22(), f.view.transform().m11());
}

void TestRoiScene::zoomStep_data()
{
    QTest::addColumn<bool>("shrink");
    QTest::newRow("shrink") << true;
    QTest::newRow("enlarge") << false;
}

// One step changes the scale by 1.1 to the power of 1.2, about 1.121, or by its inverse, and must
// keep the middle of the view in place.
void TestRoiScene::zoomStep()
{
    QFETCH(bool, shrink);
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(roiData({}));
    // Ten notches enlarge by about 2.59. At the fitted scale the whole image is visible, the view
    // could not scroll, and centerOn would have no effect.
    rktest::viewerevents::wheel(&f.view, 1200); // zoomed in so that the view can scroll
    f.view.centerOn(QPointF(50, 30));
    const QPointF centreBefore = f.view.mapToScene(f.view.width() / 2, f.view.height() / 2);
    const double before = f.view.transform().m11();
    f.scene.zoomStep(shrink);
    const double expected = before * std::pow(1.1, shrink ? -1.2 : 1.2);
    QVERIFY(qAbs(f.view.transform().m11() - expected) < 1e-9);
    const QPointF centreAfter = f.view.mapToScene(f.view.width() / 2, f.view.height() / 2);
    // The centre may be off by up to two scene units, because scroll bars and view coordinates
    // work in whole pixels.
    QVERIFY2(QLineF(centreBefore, centreAfter).length() < 2.0,
             qPrintable(QString("%1,%2").arg(centreAfter.x()).arg(centreAfter.y())));
}

void TestRoiScene::positioningCross()
{
    RoiSceneFixture f;
    f.scene.loadRois(roiData({}, 640, 480));
    f.scene.setPositioningLines(true);
    QVERIFY(RoiSceneTestAccess::crossLineH(f.scene) && RoiSceneTestAccess::crossLineV(f.scene));
    QCOMPARE(RoiSceneTestAccess::crossLineH(f.scene)->line(), QLineF(-320, 0, 320, 0));
    QCOMPARE(RoiSceneTestAccess::crossLineV(f.scene)->line(), QLineF(0, -240, 0, 240));
    QCOMPARE(RoiSceneTestAccess::crossLineH(f.scene)->pen().color(), QColor(Qt::green));
    QCOMPARE(RoiSceneTestAccess::crossLineH(f.scene)->pen().widthF(), 5.0);
    QCOMPARE(RoiSceneTestAccess::crossLineV(f.scene)->pen().capStyle(), Qt::SquareCap);
    // Kept across a reload, drawn for the new image.
    f.scene.loadRois(roiData({}, 200, 100));
    QVERIFY(RoiSceneTestAccess::positioningLinesShown(f.scene));
    QVERIFY(RoiSceneTestAccess::crossLineH(f.scene));
    QCOMPARE(RoiSceneTestAccess::crossLineH(f.scene)->line(), QLineF(-100, 0, 100, 0));
    int lines = 0;
    for (QGraphicsItem* i : f.scene.items())
        lines += qgraphicsitem_cast<QGraphicsLineItem*>(i) ? 1 : 0;
    QCOMPARE(lines, 2);
    f.scene.setPositioningLines(false);
    QVERIFY(!RoiSceneTestAccess::crossLineH(f.scene) && !RoiSceneTestAccess::crossLineV(f.scene));
    for (QGraphicsItem* i : f.scene.items())
        QVERIFY(!qgraphicsitem_cast<QGraphicsLineItem*>(i));
}

void TestRoiScene::readout()
{
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(roiData({}));
    setCurrentDrawKind(DrawKind::Rectangle); // armed: moves are read out
    move(&f.view, RoiSceneFixture::scenePointOf(100, 50));
    const QColor hsv = QColor(7, 50, 100).toHsv();
    QCOMPARE(f.label.text(), QString("Position:[100, 50]  Color(RGB):[7, 50, 100] (HSV):[%1, %2, %3]")
                                 .arg(hsv.hsvHue())
                                 .arg(hsv.hsvSaturation())
                                 .arg(hsv.value()));
    QCOMPARE(RoiSceneTestAccess::cursorPixel(f.scene), QPoint(100, 50));
    setCurrentDrawKind(DrawKind::Select);
}

void TestRoiScene::readoutOfBackgrounds_data()
{
    QTest::addColumn<int>("matType");
    QTest::addColumn<QString>("text");
    QTest::newRow("grey pixel of a colour image has no hue")
        << CV_8UC3 << "Position:[100, 50]  Color(RGB):[128, 128, 128] (HSV):[-, 0, 128]";
    QTest::newRow("8-bit grey image") << CV_8UC1 << "Position:[100, 50]  Gray:[77]";
    QTest::newRow("16-bit grey image, its own levels") << CV_16UC1 << "Position:[100, 50]  Gray:[60000]";
}

void TestRoiScene::readoutOfBackgrounds()
{
    QFETCH(int, matType);
    QFETCH(QString, text);
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    cv::Mat image(480, 640, matType, cv::Scalar::all(0));
    if (matType == CV_8UC3)
        image.at<cv::Vec3b>(50, 100) = cv::Vec3b(128, 128, 128);
    else if (matType == CV_8UC1)
        image.at<uchar>(50, 100) = 77;
    else
        image.at<ushort>(50, 100) = 60000;
    f.scene.loadRois(rktest::roiOf({}, image));
    setCurrentDrawKind(DrawKind::Rectangle); // armed: moves are read out
    move(&f.view, RoiSceneFixture::scenePointOf(100, 50));
    QCOMPARE(f.label.text(), text);
    setCurrentDrawKind(DrawKind::Select);
}

// The counterpart of the read-out test: the same move with no kind armed must leave the text as it
// was.
void TestRoiScene::readoutNotUpdatedWhenIdle()
{
    RoiSceneFixture f;
    QVERIFY(f.exposed());
    f.scene.loadRois(roiData({}));
    f.label.setText("unchanged");
    move(&f.view, RoiSceneFixture::scenePointOf(100, 50));
    QCOMPARE(f.label.text(), QString("unchanged"));
}

// Only presses, moves and releases are handed on to the default handling. A null event and a
// double click must both return quietly and leave the selection empty.
void TestRoiScene::passToDefaultIgnoresOtherTypes()
{
    RoiSceneFixture f;
    f.scene.passToDefault(nullptr);
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseDoubleClick);
    f.scene.passToDefault(&event); // not a press, move or release: nothing happens
    QVERIFY(f.scene.selectedItems().isEmpty());
}

// Also creates the application object, which has to exist before any view or pixmap is made.
QTEST_MAIN(TestRoiScene)
#include "test_roiscene.moc"
