// SPDX-License-Identifier: Apache-2.0
// Table tests of the widget-free ROI arithmetic and the ROI colours.
#include "roi/designeroptions.h"
#include "roi/extrashapes.h"
#include "roi/roicolor.h"
#include "roi/roigeometry.h"
#include "support/roidata.h"

#include <QtMath>
#include <QtTest>

// Checks pure functions on sizes, points, colours and ROI value lists, without creating a graphics
// item or a view. A slot whose name ends in _data fills a table, and Qt Test runs its partner once
// for each row, fetching the columns by name and comparing one result with the expected column.
// Slots without a table build their input inline. Enum values travel through the tables as int and
// are cast back at the call. The only state carried between calls is the list of offered shapes,
// so that test sets its own baseline first and clears the list at the end.
Q_DECLARE_METATYPE(QList<float>)

using rktest::roiShape;

class TestRoiGeometry : public QObject {
    Q_OBJECT
private slots:
    void numberings_data();
    void numberings();
    void resize_data();
    void resize();
    void resizeRepeatedSettles();
    void clampCentre_data();
    void clampCentre();
    void contrast_data();
    void contrast();
    void clampGroup_data();
    void clampGroup();
    void clampGroupLeavesInput();
    void clampShape_data() { clampGroup_data(); }
    void clampShape();
    void complete_data();
    void complete();
    void shapeFromRect_data();
    void shapeFromRect();
    void groupLess_data();
    void groupLess();
    void sortGroups();
    void extraShapeValues_data();
    void extraShapeValues();
    void ringNeedsInnerBelowOuter_data();
    void ringNeedsInnerBelowOuter();
    void extraShapeAreas();
    void offeredShapes_data();
    void offeredShapes();
    void sortGroupsCyclicKeys();
};

void TestRoiGeometry::resize_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("shapeCode");
    QTest::addColumn<QSizeF>("expected");

    QTest::newRow("empty grows to minimum") << QSizeF(0, 0) << int(HandleDirection::RightBottom) << QPointF(300, 300)
                                            << int(rk::RoiShapeType::Rectangle) << QSizeF(20, 20);
    QTest::newRow("narrow grows to minimum") << QSizeF(15, 200) << int(HandleDirection::Right) << QPointF(100, 0)
                                             << int(rk::RoiShapeType::Rectangle) << QSizeF(20, 20);
    QTest::newRow("right edge 40x40 to x 40") << QSizeF(40, 40) << int(HandleDirection::Right) << QPointF(40, 0)
                                              << int(rk::RoiShapeType::Rectangle) << QSizeF(61, 40);
    QTest::newRow("left edge") << QSizeF(40, 40) << int(HandleDirection::Left) << QPointF(-30, 5)
                               << int(rk::RoiShapeType::Rectangle) << QSizeF(50, 40);
    QTest::newRow("top edge truncates") << QSizeF(40, 40) << int(HandleDirection::Top) << QPointF(0, -30.9)
                                        << int(rk::RoiShapeType::Rectangle) << QSizeF(40, 50);
    QTest::newRow("bottom edge") << QSizeF(40, 40) << int(HandleDirection::Bottom) << QPointF(0, 30)
                                 << int(rk::RoiShapeType::Rectangle) << QSizeF(40, 51);
    QTest::newRow("corner rounds") << QSizeF(40, 40) << int(HandleDirection::RightBottom) << QPointF(29.6, 39.4)
                                   << int(rk::RoiShapeType::Rectangle) << QSizeF(51, 60);
    QTest::newRow("left top corner") << QSizeF(40, 40) << int(HandleDirection::LeftTop) << QPointF(-30, -25)
                                     << int(rk::RoiShapeType::Ellipse) << QSizeF(50, 45);
    QTest::newRow("crossing keeps positive") << QSizeF(40, 40) << int(HandleDirection::Right) << QPointF(-60, 0)
                                             << int(rk::RoiShapeType::Rectangle) << QSizeF(39, 40);
    QTest::newRow("width below minimum") << QSizeF(40, 40) << int(HandleDirection::Right) << QPointF(-10, 0)
                                         << int(rk::RoiShapeType::Rectangle) << QSizeF(20, 20);
    QTest::newRow("height below minimum kept") << QSizeF(40, 40) << int(HandleDirection::Bottom) << QPointF(0, -10)
                                               << int(rk::RoiShapeType::Rectangle) << QSizeF(40, 11);
    // 50 x 50 circle: integer rectangle (-25, -25) .. (24, 24).
    QTest::newRow("circle corner 71x60") << QSizeF(50, 50) << int(HandleDirection::RightBottom) << QPointF(45, 34)
                                         << int(rk::RoiShapeType::Circle) << QSizeF(71, 71);
    QTest::newRow("circle bottom 80") << QSizeF(50, 50) << int(HandleDirection::Bottom) << QPointF(0, 54)
                                      << int(rk::RoiShapeType::Circle) << QSizeF(80, 80);
    QTest::newRow("ellipse corner 71x60") << QSizeF(50, 50) << int(HandleDirection::RightBottom) << QPointF(45, 34)
                                          << int(rk::RoiShapeType::Ellipse) << QSizeF(71, 60);
    QTest::newRow("no handle keeps size") << QSizeF(40, 30) << int(HandleDirection::NoHandle) << QPointF(100, 100)
                                          << int(rk::RoiShapeType::Rectangle) << QSizeF(40, 30);
}

void TestRoiGeometry::resize()
{
    QFETCH(QSizeF, size);
    QFETCH(int, direction);
    QFETCH(QPointF, point);
    QFETCH(int, shapeCode);
    QFETCH(QSizeF, expected);
    QCOMPARE(rk::resizedFromHandle(size, direction, point, rk::RoiShapeType(shapeCode)), expected);
}

void TestRoiGeometry::resizeRepeatedSettles()
{
    // Dragging "Right" to x = 50 repeatedly, the re-centred shape settles at about twice 50.
    // Each step puts the integer right edge (width / 2 - 1) at x = 50, so the width tends to
    // 2 * (50 + 1).
    const double target = 50;
    QSizeF size(40, 40);
    for (int i = 0; i < 50; ++i)
        size =
            rk::resizedFromHandle(size, int(HandleDirection::Right), QPointF(target, 0), rk::RoiShapeType::Rectangle);
    QVERIFY2(qAbs(size.width() - 2 * (target + 1)) <= 1, qPrintable(QString::number(size.width())));
    QCOMPARE(size.height(), 40.0);
}

// The centre may move in the scene rectangle reduced by half the item on each side. For a 20 x 20
// item in 640 x 480 that is x from 10 to 630 and y from 10 to 470.
void TestRoiGeometry::clampCentre_data()
{
    QTest::addColumn<QPointF>("proposed");
    QTest::addColumn<QRectF>("scene");
    QTest::addColumn<QSizeF>("item");
    QTest::addColumn<QPointF>("expected");

    QTest::newRow("origin corner") << QPointF(0, 0) << QRectF(0, 0, 640, 480) << QSizeF(20, 20) << QPointF(10, 10);
    QTest::newRow("inside unchanged") << QPointF(100, 200) << QRectF(0, 0, 640, 480) << QSizeF(20, 20)
                                      << QPointF(100, 200);
    // Each axis uses its own half size: 640 - 20 = 620 and 480 - 10 = 470.
    QTest::newRow("past right and bottom")
        << QPointF(700, 500) << QRectF(0, 0, 640, 480) << QSizeF(40, 20) << QPointF(620, 470);
    QTest::newRow("inside centred scene")
        << QPointF(-5, 100) << QRectF(-320, -240, 640, 480) << QSizeF(60, 60) << QPointF(-5, 100);
    // The limits follow the scene's own origin: the left one is -320 + 30 = -290. The y of 0 is
    // within its range and does not change.
    QTest::newRow("centred scene left") << QPointF(-400, 0) << QRectF(-320, -240, 640, 480) << QSizeF(60, 60)
                                        << QPointF(-290, 0);
    QTest::newRow("on the area edge") << QPointF(10, 10) << QRectF(0, 0, 640, 480) << QSizeF(20, 20) << QPointF(10, 10);
    // A 200 wide item in a 100 wide scene turns the x range round, with a lower limit of 100 and
    // an upper limit of 0. The lower limit wins, so the left edge of the item meets the left edge
    // of the scene. The height still fits, and y is cut to 100 - 25 = 75.
    QTest::newRow("item larger than scene")
        << QPointF(300, 300) << QRectF(0, 0, 100, 100) << QSizeF(200, 50) << QPointF(100, 75);
}

void TestRoiGeometry::clampCentre()
{
    QFETCH(QPointF, proposed);
    QFETCH(QRectF, scene);
    QFETCH(QSizeF, item);
    QFETCH(QPointF, expected);
    QCOMPARE(rk::clampCentreToScene(proposed, scene, item), expected);
}

// The rows fit one rule: take the magnitude of the colour as a signed 32-bit number, add 255 and
// read the low three bytes as red, green and blue. Opaque red is -65536, so the sum is 0x000100ff,
// which is (1, 0, 255).
void TestRoiGeometry::contrast_data()
{
    QTest::addColumn<quint32>("color");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("opaque red") << quint32(0xffff0000) << QColor(1, 0, 255);
    QTest::newRow("white") << quint32(0xffffffff) << QColor(0, 1, 0);
    QTest::newRow("opaque green") << quint32(0xff00ff00) << QColor(255, 1, 255);
    // The magnitude 0x00ffff01 plus 255 is 0x01000000. The carry leaves the three colour bytes,
    // and black remains.
    QTest::newRow("opaque blue") << quint32(0xff0000ff) << QColor(0, 0, 0);
    QTest::newRow("zero") << quint32(0) << QColor(0, 0, 255);
    // This number has no positive counterpart in 32 signed bits, so the row fixes the result for
    // the one input whose magnitude cannot be represented.
    QTest::newRow("most negative") << quint32(0x80000000) << QColor(0, 0, 255);
}

void TestRoiGeometry::contrast()
{
    QFETCH(quint32, color);
    QFETCH(QColor, expected);
    const QColor c = rk::contrastColorOf(qint32(color));
    QCOMPARE(c, expected);
    QCOMPARE(c.alpha(), 255);
}

// A size is changed only when it is too large for the image, and it is then set to half the image
// side instead of the full side. A radius of 700 therefore survives although the circle is wider
// than the image, while 900 becomes 800 / 2 = 400.
void TestRoiGeometry::clampGroup_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<float>>("values");
    QTest::addColumn<QList<float>>("expected");
    // Image 1000 x 800 (see clampGroup).
    QTest::newRow("circle radius 900") << 1 << QList<float>{500, 400, 900} << QList<float>{500, 400, 400};
    QTest::newRow("circle radius 700 kept") << 1 << QList<float>{500, 400, 700} << QList<float>{500, 400, 700};
    QTest::newRow("rect width 1200") << 0 << QList<float>{10, 10, 1200, 50} << QList<float>{10, 10, 500, 50};
    // A width equal to the image width is not yet too large, so the comparison is strict.
    QTest::newRow("rect width 1000 kept") << 0 << QList<float>{10, 10, 1000, 50} << QList<float>{10, 10, 1000, 50};
    // One pixel above the image height is enough: 801 is replaced by 800 / 2 = 400, and the width
    // of 30 is left alone.
    QTest::newRow("ellipse height 801") << 2 << QList<float>{10, 10, 30, 801} << QList<float>{10, 10, 30, 400};
    QTest::newRow("other type unchanged") << 7 << QList<float>{1, 2, 5000, 5000} << QList<float>{1, 2, 5000, 5000};
    // With three values there is no height at index 3. The width is still limited to 1000 / 2 =
    // 500, and the list keeps its length.
    QTest::newRow("short rect not read past") << 0 << QList<float>{1, 2, 5000} << QList<float>{1, 2, 500};
}

void TestRoiGeometry::clampGroup()
{
    QFETCH(int, type);
    QFETCH(QList<float>, values);
    QFETCH(QList<float>, expected);
    const QList<RoiShape> group{roiShape(type, values), roiShape(0, {1, 1, 1, 1}), roiShape(1, {2, 2, 2})};
    const QList<RoiShape> clamped = rk::clampGroupToImage(group, 1000, 800);
    QCOMPARE(clamped.size(), 1);
    QCOMPARE(clamped.first().type, type);
    QCOMPARE(clamped.first().values, expected);
}

void TestRoiGeometry::clampGroupLeavesInput()
{
    const QList<RoiShape> group{roiShape(1, {500, 400, 900}), roiShape(0, {1, 1, 1, 1})};
    const QList<RoiShape> copy = group;
    rk::clampGroupToImage(group, 1000, 800);
    QCOMPARE(group.size(), 2);
    QCOMPARE(group.first().values, copy.first().values);
    QVERIFY(rk::clampGroupToImage({}, 1000, 800).isEmpty());
}

// One shape gets the group's reduction; one that needs none keeps sharing its values (no copy
// per ROI on load), one that is reduced gets values of its own and leaves the input alone.
void TestRoiGeometry::clampShape()
{
    QFETCH(int, type);
    QFETCH(QList<float>, values);
    QFETCH(QList<float>, expected);
    const RoiShape shape = roiShape(type, values);
    const RoiShape clamped = rk::clampShapeToImage(shape, 1000, 800);
    QCOMPARE(clamped.type, type);
    QCOMPARE(clamped.values, expected);
    QCOMPARE(shape.values, values);
    QCOMPARE(clamped.values.isSharedWith(shape.values), expected == values);
}

void TestRoiGeometry::complete_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("expected");
    QTest::newRow("rect 4") << 0 << 4 << true;
    QTest::newRow("rect 3") << 0 << 3 << false;
    QTest::newRow("circle 3") << 1 << 3 << true;
    QTest::newRow("circle 2") << 1 << 2 << false;
    QTest::newRow("ellipse 5") << 2 << 5 << true;
    QTest::newRow("ellipse 3") << 2 << 3 << false;
    QTest::newRow("rotated rect 5") << 3 << 5 << true;
    QTest::newRow("rotated rect 4") << 3 << 4 << false;
    QTest::newRow("ring 4") << 4 << 4 << true;
    QTest::newRow("ring 3") << 4 << 3 << false;
    QTest::newRow("ring 5") << 4 << 5 << true;
    QTest::newRow("polygon 6") << 5 << 6 << true;
    QTest::newRow("polygon 7") << 5 << 7 << false; // an odd list does not fit
    QTest::newRow("polygon 5") << 5 << 5 << false;
    QTest::newRow("unknown type") << 7 << 4 << false;
}

void TestRoiGeometry::complete()
{
    QFETCH(int, type);
    QFETCH(int, count);
    QFETCH(bool, expected);
    QList<float> values;
    for (int i = 0; i < count; ++i)
        values.append(float(i));
    QCOMPARE(rk::roiShapeComplete(roiShape(type, values)), expected);
}

// The rectangle is in scene coordinates and the result in image pixels, with 320 and 240 added to
// the centre. Rectangles store the centre and full sides, circles the centre and radius, ellipses
// the centre and two radii.
void TestRoiGeometry::shapeFromRect_data()
{
    QTest::addColumn<int>("shapeCode");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<float>>("values");

    // 640 x 480 image: scene rectangle (-320, -240, 640, 480).
    const QSize img(640, 480);
    // The centre is -120 + 20 = -100 by -40 + 10 = -30 in the scene, which becomes 220 by 210 in
    // the image.
    QTest::newRow("rect inside") << 1 << QRectF(-120, -40, 40, 20) << img << 0 << QList<float>{220, 210, 40, 20};
    QTest::newRow("circle inside") << 2 << QRectF(-50, -50, 100, 100) << img << 1 << QList<float>{320, 240, 50};
    QTest::newRow("ellipse inside") << 3 << QRectF(0, 0, 60, 40) << img << 2 << QList<float>{350, 260, 30, 20};
    // A side above half the image, here 330 against 320, is replaced by a shape filling the whole
    // image, and the drawn position is dropped.
    QTest::newRow("rect wider than half")
        << 1 << QRectF(-200, -10, 330, 20) << img << 0 << QList<float>{320, 240, 640, 480};
    QTest::newRow("ellipse taller than half")
        << 3 << QRectF(-10, -200, 20, 250) << img << 2 << QList<float>{320, 240, 320, 240};
    // A circle cannot fill 640 x 480, so it takes the middle of the image and half the shorter
    // side, 240, as its radius.
    QTest::newRow("circle larger than half")
        << 2 << QRectF(-130, -130, 260, 260) << img << 1 << QList<float>{320, 240, 240};
    // In pixels the rectangle runs from -20 to 40. Its right edge stays and the left one moves to
    // 0, so the width falls to 40 and the centre becomes 20.
    QTest::newRow("crossing left shrinks") << 1 << QRectF(-340, 0, 60, 20) << img << 0 << QList<float>{20, 250, 40, 20};
    QTest::newRow("crossing top shrinks") << 1 << QRectF(0, -250, 20, 50) << img << 0 << QList<float>{330, 20, 20, 40};
    // The right side is handled differently from the left: 620 to 680 is moved back to 580 to 640,
    // which keeps the width of 60 and puts the centre at 610.
    QTest::newRow("crossing right shifts") << 1 << QRectF(300, 0, 60, 20) << img << 0 << QList<float>{610, 250, 60, 20};
    QTest::newRow("crossing bottom shifts")
        << 3 << QRectF(0, 230, 40, 40) << img << 2 << QList<float>{340, 460, 20, 20};
    // The cut at the left leaves a width of 40 against a height of 60. The radius comes from the
    // smaller one, 20, and the centre is y = 250 as before.
    QTest::newRow("circle crossing left stays round inside")
        << 2 << QRectF(-340, -20, 60, 60) << img << 1 << QList<float>{20, 250, 20};
    // A default QSize is invalid, and then neither the width of 1000 nor the position is
    // corrected.
    QTest::newRow("no image: no correction")
        << 1 << QRectF(-400, -10, 1000, 20) << QSize() << 0 << QList<float>{420, 240, 1000, 20};
}

void TestRoiGeometry::shapeFromRect()
{
    QFETCH(int, shapeCode);
    QFETCH(QRectF, rect);
    QFETCH(QSize, image);
    QFETCH(int, type);
    QFETCH(QList<float>, values);
    const RoiShape s = rk::roiShapeFromRect(rk::RoiShapeType(shapeCode), rect, 320, 240, image);
    QCOMPARE(s.type, type);
    QCOMPARE(s.values, values);
    if (image.isValid()) {
        // Whatever the correction, the stored shape lies inside the image.
        const float halfW = s.type == 0 ? s.values[2] / 2 : s.values[2];
        const float halfH = s.type == 0 ? s.values[3] / 2 : (s.type == 1 ? s.values[2] : s.values[3]);
        QVERIFY(s.values[0] - halfW >= 0 && s.values[0] + halfW <= image.width());
        QVERIFY(s.values[1] - halfH >= 0 && s.values[1] + halfH <= image.height());
    }
}

// Two groups of the same type are compared by radius or smaller side, and two different types
// among rectangle, circle and ellipse by the value at index 2. These are different keys, which is
// why the order across types can run in a circle.
void TestRoiGeometry::groupLess_data()
{
    QTest::addColumn<int>("typeA");
    QTest::addColumn<QList<float>>("valuesA");
    QTest::addColumn<int>("typeB");
    QTest::addColumn<QList<float>>("valuesB");
    QTest::addColumn<bool>("less");
    QTest::newRow("circles by radius") << 1 << QList<float>{0, 0, 20} << 1 << QList<float>{0, 0, 50} << true;
    QTest::newRow("circles reversed") << 1 << QList<float>{0, 0, 50} << 1 << QList<float>{0, 0, 20} << false;
    QTest::newRow("equal circles") << 1 << QList<float>{0, 0, 20} << 1 << QList<float>{0, 0, 20} << false;
    // The smaller sides are 5 and 10, so the first is less although its width and its area are
    // larger.
    QTest::newRow("rects by smaller side")
        << 0 << QList<float>{0, 0, 100, 5} << 0 << QList<float>{0, 0, 10, 10} << true;
    QTest::newRow("ellipses by smaller side")
        << 2 << QList<float>{0, 0, 9, 90} << 2 << QList<float>{0, 0, 50, 8} << false;
    QTest::newRow("mixed by value 2") << 0 << QList<float>{0, 0, 30, 1} << 1 << QList<float>{0, 0, 40} << true;
    QTest::newRow("mixed by value 2 reversed")
        << 2 << QList<float>{0, 0, 50, 1} << 1 << QList<float>{0, 0, 40} << false;
    // Values of an unknown type are not compared, so neither group is less than the other.
    QTest::newRow("same unknown type") << 7 << QList<float>{0, 0, 1} << 7 << QList<float>{0, 0, 9} << false;
    // Rotated rectangles, rings and polygons come after the others, and among themselves by area.
    QTest::newRow("circle before a small ring")
        << 1 << QList<float>{0, 0, 900} << 4 << QList<float>{0, 0, 1, 2} << true;
    QTest::newRow("ring after a rectangle")
        << 4 << QList<float>{0, 0, 1, 2} << 0 << QList<float>{0, 0, 900, 900} << false;
    // The areas are 10 x 10 = 100 and pi x (400 - 100), about 942.5.
    QTest::newRow("rotated 10x10 before ring of area 300 pi")
        << 3 << QList<float>{0, 0, 10, 10, 45} << 4 << QList<float>{0, 0, 10, 20} << true;
    QTest::newRow("ring of area 300 pi after polygon of 900")
        << 4 << QList<float>{0, 0, 10, 20} << 5 << QList<float>{0, 0, 30, 0, 30, 30, 0, 30} << false;
    QTest::newRow("triangle of 450 before square of 900")
        << 5 << QList<float>{0, 0, 30, 0, 0, 30} << 5 << QList<float>{0, 0, 30, 0, 30, 30, 0, 30} << true;
}

void TestRoiGeometry::groupLess()
{
    QFETCH(int, typeA);
    QFETCH(QList<float>, valuesA);
    QFETCH(int, typeB);
    QFETCH(QList<float>, valuesB);
    QFETCH(bool, less);
    // Each shape is wrapped in a group of its own, because the comparison works on groups.
    QCOMPARE(roiGroupLess({roiShape(typeA, valuesA)}, {roiShape(typeB, valuesB)}), less);
}

void TestRoiGeometry::sortGroups()
{
    QList<QList<RoiShape>> groups{{roiShape(1, {0, 0, 50})}, {roiShape(1, {0, 0, 20})}, {roiShape(1, {0, 0, 35})}};
    rk::sortRoiGroups(groups);
    QCOMPARE(groups.size(), 3);
    QCOMPARE(groups[0].first().values[2], 20.f);
    QCOMPARE(groups[1].first().values[2], 35.f);
    QCOMPARE(groups[2].first().values[2], 50.f);
}

// Corrections keep the centre of a rotated rectangle or a ring and reduce its size, while polygon
// vertices are moved one by one.
void TestRoiGeometry::extraShapeValues_data()
{
    // Shapes as OK returns them from a 640 x 480 image (or none): type, the values the item gives
    // (centre, sizes, angle; a polygon's vertices), the image, the values returned.
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<float>>("given");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QList<float>>("expected");
    const QSize image(640, 480);
    QTest::newRow("rotated inside") << 3 << QList<float>{320, 240, 100, 40, 30} << image
                                    << QList<float>{320, 240, 100, 40, 30};
    // The border is 30 away from the centre and half the length is 50, so both sides are scaled by
    // 30 / 50 = 0.6: 100 x 20 becomes 60 x 12.
    QTest::newRow("rotated past the right border shrinks, angle kept")
        << 3 << QList<float>{610, 240, 100, 20, 0} << image << QList<float>{610, 240, 60, 12, 0};
    // Turned by 90 degrees the rectangle reaches only 10 to either side, from 600 to 620. The fit
    // must therefore use the turned outline, not the stored width.
    QTest::newRow("rotated upright fits where flat would not")
        << 3 << QList<float>{610, 240, 100, 20, 90} << image << QList<float>{610, 240, 100, 20, 90};
    // The length now points upwards: 25 of the 50 needed are free, so the factor is 0.5.
    QTest::newRow("rotated past the top at 90 degrees")
        << 3 << QList<float>{320, 25, 100, 10, 90} << image << QList<float>{320, 25, 50, 5, 90};
    QTest::newRow("rotated without image")
        << 3 << QList<float>{900, -5, 100, 40, 10} << QSize() << QList<float>{900, -5, 100, 40, 10};
    QTest::newRow("ring inside") << 4 << QList<float>{320, 240, 10, 20} << image << QList<float>{320, 240, 10, 20};
    QTest::newRow("ring near the left border shrinks its outer radius")
        << 4 << QList<float>{15, 240, 10, 20} << image << QList<float>{15, 240, 10, 15};
    // The nearest borders are 10 away, so the outer radius becomes 10. The inner radius of 12
    // would no longer be below it and is set to half the outer one, 5.
    QTest::newRow("ring whose inner radius no longer fits")
        << 4 << QList<float>{630, 470, 12, 30} << image << QList<float>{630, 470, 5, 10};
    QTest::newRow("polygon inside") << 5 << QList<float>{10, 10, 100, 10, 50, 90} << image
                                    << QList<float>{10, 10, 100, 10, 50, 90};
    // The limits are 0 and the full image size, so 640 and 480 themselves are allowed coordinates.
    QTest::newRow("polygon vertices clamped")
        << 5 << QList<float>{-10, 10, 700, -3, 50, 500} << image << QList<float>{0, 10, 640, 0, 50, 480};
}

void TestRoiGeometry::extraShapeValues()
{
    QFETCH(int, type);
    QFETCH(QList<float>, given);
    QFETCH(QSize, image);
    QFETCH(QList<float>, expected);
    RoiShape shape;
    const QList<float>& g = given;
    if (type == 3) {
        shape = rk::rotatedRectShape(QPointF(g[0], g[1]), QSizeF(g[2], g[3]), g[4], image);
    } else if (type == 4) {
        shape = rk::ringShape(QPointF(g[0], g[1]), g[2], g[3], image);
    } else {
        QVector<QPointF> vertices;
        for (int i = 0; i + 1 < g.size(); i += 2)
            vertices << QPointF(g[i], g[i + 1]);
        shape = rk::polygonShape(vertices, image);
    }
    QCOMPARE(shape.type, type);
    QCOMPARE(shape.values.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(qAbs(shape.values[i] - expected[i]) < 1e-4f,
                 qPrintable(QString("value %1: %2").arg(i).arg(double(shape.values[i]))));
}

// A ring needs 0 <= inner < outer. The test for completeness and the test for loading must agree
// on this, or a ring could pass one and be refused by the other.
void TestRoiGeometry::ringNeedsInnerBelowOuter_data()
{
    QTest::addColumn<QList<float>>("values");
    QTest::addColumn<bool>("fits");
    QTest::newRow("0 inside 5") << QList<float>{1, 1, 0, 5} << true;
    QTest::newRow("4.9 inside 5") << QList<float>{1, 1, 4.9f, 5} << true;
    QTest::newRow("equal radii") << QList<float>{1, 1, 5, 5} << false;
    QTest::newRow("inner larger") << QList<float>{1, 1, 6, 5} << false;
    QTest::newRow("negative inner") << QList<float>{1, 1, -1, 5} << false;
}

void TestRoiGeometry::ringNeedsInnerBelowOuter()
{
    QFETCH(QList<float>, values);
    QFETCH(bool, fits);
    QCOMPARE(rk::roiShapeComplete(roiShape(4, values)), fits);
    QCOMPARE(rk::roiShapeLoadable(roiShape(4, values)), fits);
}

void TestRoiGeometry::extraShapeAreas()
{
    QCOMPARE(rk::extraShapeArea(roiShape(3, {0, 0, 10, 20, 33})), 200.0);
    QVERIFY(qAbs(rk::extraShapeArea(roiShape(4, {0, 0, 10, 20})) - M_PI * 300) < 1e-9);
    // A concave outline (an L of three 10 x 10 squares), drawn in either direction.
    const QList<float> l{0, 0, 20, 0, 20, 10, 10, 10, 10, 20, 0, 20};
    QCOMPARE(rk::extraShapeArea(roiShape(5, l)), 300.0);
    QList<float> reversed;
    for (int i = l.size() - 2; i >= 0; i -= 2)
        reversed << l[i] << l[i + 1];
    QCOMPARE(rk::extraShapeArea(roiShape(5, reversed)), 300.0);
    QCOMPARE(rk::extraShapeArea(roiShape(5, {0, 0, 1, 1})), 0.0); // too few vertices
}

void TestRoiGeometry::offeredShapes_data()
{
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QString>("offered"); // r rotated rectangle, o ring, p polygon
    QTest::newRow("all three") << QVariantMap{{"roiShapes", QStringList{"rotatedRect", "ring", "polygon"}}} << "rop";
    QTest::newRow("ring only") << QVariantMap{{"roiShapes", QStringList{"ring"}}} << "o";
    QTest::newRow("one name as a string") << QVariantMap{{"roiShapes", "polygon"}} << "p";
    // Names are matched with their case, so "Ring" is not "ring". The key is present, so the list
    // is still replaced, and even the rotated rectangle offered before is gone.
    QTest::newRow("unknown names") << QVariantMap{{"roiShapes", QStringList{"star", "Ring"}}} << "";
    QTest::newRow("empty list") << QVariantMap{{"roiShapes", QStringList{}}} << "";
    // Other options must leave the offered shapes alone, so the rotated rectangle from the
    // baseline remains.
    QTest::newRow("without the key nothing changes") << QVariantMap{{"language", "en"}} << "r";
}

void TestRoiGeometry::offeredShapes()
{
    QFETCH(QVariantMap, options);
    QFETCH(QString, offered);
    rk::DesignerOptions designer;
    designer.setOfferedShapes({"rotatedRect"});
    designer.apply(options);
    QCOMPARE(designer.offersShape(rk::RoiShapeType::RotatedRect), offered.contains('r'));
    QCOMPARE(designer.offersShape(rk::RoiShapeType::Ring), offered.contains('o'));
    QCOMPARE(designer.offersShape(rk::RoiShapeType::Polygon), offered.contains('p'));
    for (rk::RoiShapeType always : {rk::RoiShapeType::Rectangle, rk::RoiShapeType::Circle, rk::RoiShapeType::Ellipse})
        QVERIFY(designer.offersShape(always));
    QVERIFY(!rk::DesignerOptions::defaults().offersShape(rk::RoiShapeType::RotatedRect));
}

void TestRoiGeometry::sortGroupsCyclicKeys()
{
    // Keys that form a cycle across types (r1 < r2 < e < r1) must still sort without harm.
    QList<QList<RoiShape>> groups;
    for (int i = 0; i < 40; ++i) {
        groups.append({roiShape(0, {0, 0, 10, 1})});
        groups.append({roiShape(0, {0, 0, 5, 5})});
        groups.append({roiShape(2, {0, 0, 7, 7})});
    }
    rk::sortRoiGroups(groups);
    QCOMPARE(groups.size(), 120);
    int rects = 0, ellipses = 0;
    for (const auto& g : groups)
        (g.first().type == 0 ? rects : ellipses)++;
    QCOMPARE(rects, 80);
    QCOMPARE(ellipses, 40);
}

void TestRoiGeometry::numberings_data()
{
    // The numbers hosts and the drawing buttons rely on, and how each meaning maps to the others.
    QTest::addColumn<int>("drawKind");
    QTest::addColumn<int>("itemType");
    QTest::addColumn<int>("valueCode");
    QTest::newRow("rectangle") << 3 << 1 << 0;
    QTest::newRow("circle") << 5 << 2 << 1;
    QTest::newRow("ellipse") << 6 << 3 << 2;
    // No shape is 0 as a RoiShapeType and -1 as a value code, because the value code 0 already
    // means rectangle.
    QTest::newRow("select") << 0 << 0 << -1;
}

void TestRoiGeometry::numberings()
{
    QFETCH(int, drawKind);
    QFETCH(int, itemType);
    QFETCH(int, valueCode);
    QCOMPARE(int(rk::roiShapeTypeOf(DrawKind(drawKind))), itemType);
    QCOMPARE(int(rk::roiShapeCodeOf(rk::RoiShapeType(itemType))), valueCode);
    QCOMPARE(int(rk::roiShapeTypeOf(valueCode)), itemType);
}

// Generates main, which runs the slots. The moc include after it is needed because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(TestRoiGeometry)
#include "test_roigeometry.moc"
