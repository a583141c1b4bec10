// SPDX-License-Identifier: Apache-2.0
// The mask builder that every sample algorithm restricts its work with: pixel counts against
// areas worked out by hand, orientation of rotated rectangles, rings and concave polygons,
// and shapes that must give the same pixels.
#include "algorithms/algocommon.h"

#include <QVector>
#include <QtTest>

#include <cmath>

namespace {

constexpr int kSide = 200;
const cv::Size kSize(kSide, kSide);
const double kPi = std::acos(-1.0);

struct Shape {
    int type = 0;
    QVector<float> values;
};
using Shapes = QVector<Shape>;

// The ABI value of a ROI; the shapes point into the Shape records, which must outlive it.
struct Roi {
    explicit Roi(const Shapes& shapes) : source(shapes)
    {
        for (const Shape& s : source)
            abi.push_back(RkAlgoShape{s.type, int(s.values.size()), s.values.constData()});
        value.type = RKALGO_ROI;
        value.shapeCount = int(abi.size());
        value.shapes = abi.empty() ? nullptr : abi.data();
    }
    Shapes source;
    std::vector<RkAlgoShape> abi;
    RkAlgoValue value{};
};

Shape shape(int type, QVector<float> values) { return Shape{type, values}; }

int maskCount(const Shapes& shapes)
{
    const Roi roi(shapes);
    return cv::countNonZero(rkhost::algo::roiMask(kSize, roi.value));
}

} // namespace

Q_DECLARE_METATYPE(Shape)
Q_DECLARE_METATYPE(Shapes)

class TestRoiMask : public QObject {
    Q_OBJECT
private slots:
    void pixelCounts_data()
    {
        QTest::addColumn<Shapes>("shapes");
        QTest::addColumn<double>("area");      // worked out by hand
        QTest::addColumn<double>("tolerance"); // pixels on the outline that may count or not
        // OpenCV fills a rectangle including both edges: (w + 1) x (h + 1) pixels.
        QTest::newRow("rectangle") << Shapes{shape(0, {100, 100, 40, 20})} << 41.0 * 21 << 0.0;
        QTest::newRow("rectangle over the corner") << Shapes{shape(0, {0, 0, 40, 20})} << 21.0 * 11 << 0.0;
        QTest::newRow("circle r 20") << Shapes{shape(1, {100, 100, 20})} << kPi * 400 << 0.04 * kPi * 400;
        // OpenCV's filled ellipse takes in its outline: about pi (a + 1/2)(b + 1/2).
        QTest::newRow("ellipse 30 x 15") << Shapes{shape(2, {100, 100, 30, 15})} << kPi * 30.5 * 15.5
                                         << 0.03 * kPi * 30.5 * 15.5;
        QTest::newRow("rotated rectangle 0 degrees") << Shapes{shape(3, {100, 100, 40, 20, 0})} << 41.0 * 21 << 0.0;
        QTest::newRow("rotated rectangle 90 degrees") << Shapes{shape(3, {100, 100, 40, 20, 90})} << 41.0 * 21 << 0.0;
        // Turned, the outline crosses pixels: about w x h plus half the perimeter.
        QTest::newRow("rotated rectangle 30 degrees")
            << Shapes{shape(3, {100, 100, 60, 30, 30})} << 1800.0 + 90 << 0.04 * 1890;
        QTest::newRow("ring 10 to 20") << Shapes{shape(4, {100, 100, 10, 20})} << kPi * 300 << 0.05 * kPi * 300;
        QTest::newRow("ring 30 to 32") << Shapes{shape(4, {100, 100, 30, 32})} << kPi * (32 * 32 - 30 * 30)
                                       << 0.6 * kPi * (32 * 32 - 30 * 30);
        QTest::newRow("ring without a hole") << Shapes{shape(4, {100, 100, 0, 20})} << kPi * 400 << 0.04 * kPi * 400;
        // Triangle with legs of 40: 800 inside plus half of its 137 px outline.
        QTest::newRow("triangle") << Shapes{shape(5, {50, 50, 90, 50, 50, 90})} << 800.0 + 68 << 0.04 * 868;
        // An L of 60 x 60 with a 30 x 30 notch: 2700 inside plus half of its 240 px outline.
        QTest::newRow("concave L") << Shapes{shape(5, {20, 20, 80, 20, 80, 50, 50, 50, 50, 80, 20, 80})} << 2700.0 + 120
                                   << 0.03 * 2820;
        QTest::newRow("polygon over the border")
            << Shapes{shape(5, {-20, -20, 20, -20, 20, 20, -20, 20})} << 21.0 * 21 << 0.0;
        // Overlapping shapes count once: two 41 x 21 rectangles sharing 21 x 21 pixels.
        QTest::newRow("union of overlapping rectangles")
            << Shapes{shape(0, {100, 100, 40, 20}), shape(0, {120, 100, 40, 20})} << 41.0 * 21 * 2 - 21 * 21 << 0.0;
        // A disk in a ring's hole fills part of it again; the ring cuts nothing from it.
        QTest::newRow("ring around a disk") << Shapes{shape(1, {100, 100, 5}), shape(4, {100, 100, 10, 20})}
                                            << kPi * 300 + kPi * 25 << 0.05 * kPi * 325;
        QTest::newRow("disk filling a ring's hole")
            << Shapes{shape(4, {100, 100, 10, 20}), shape(1, {100, 100, 15})} << kPi * 400 << 0.04 * kPi * 400;
        QTest::newRow("no ROI: the whole image") << Shapes{} << double(kSide * kSide) << 0.0;
    }
    void pixelCounts()
    {
        QFETCH(Shapes, shapes);
        QFETCH(double, area);
        QFETCH(double, tolerance);
        const int count = maskCount(shapes);
        QVERIFY2(std::fabs(count - area) <= tolerance,
                 qPrintable(QStringLiteral("%1 pixels, expected %2 +- %3").arg(count).arg(area).arg(tolerance)));
    }

    // Pixels that lie inside and outside: the angle turns clockwise on screen (y down), the
    // ring has a hole, a concave polygon keeps its notch free.
    void insideAndOutside_data()
    {
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<QPoint>("inside");
        QTest::addColumn<QPoint>("outside");
        const Shape bar = shape(3, {100, 100, 80, 6, 45});
        QTest::newRow("45 degrees: down to the right") << bar << QPoint(125, 125) << QPoint(125, 75);
        QTest::newRow("45 degrees: up to the left") << bar << QPoint(75, 75) << QPoint(75, 125);
        QTest::newRow("-30 degrees: up to the right")
            << shape(3, {100, 100, 80, 6, -30}) << QPoint(100 + 30, 100 - 17) << QPoint(100 + 30, 100 + 17);
        QTest::newRow("ring: between the circles, not the centre")
            << shape(4, {100, 100, 10, 20}) << QPoint(115, 100) << QPoint(100, 100);
        QTest::newRow("ring: not beyond the outer circle")
            << shape(4, {100, 100, 10, 20}) << QPoint(100, 85) << QPoint(100, 122);
        QTest::newRow("concave L: the arm, not the notch")
            << shape(5, {20, 20, 80, 20, 80, 50, 50, 50, 50, 80, 20, 80}) << QPoint(35, 70) << QPoint(70, 70);
        QTest::newRow("polygon in drawing order, either direction")
            << shape(5, {20, 80, 50, 80, 50, 50, 80, 50, 80, 20, 20, 20}) << QPoint(70, 30) << QPoint(65, 65);
    }
    void insideAndOutside()
    {
        QFETCH(Shape, shape);
        QFETCH(QPoint, inside);
        QFETCH(QPoint, outside);
        const Roi roi(Shapes{shape});
        const cv::Mat mask = rkhost::algo::roiMask(kSize, roi.value);
        QCOMPARE(int(mask.at<uchar>(inside.y(), inside.x())), 255);
        QCOMPARE(int(mask.at<uchar>(outside.y(), outside.x())), 0);
    }

    // Different codes for the same region give the same pixels.
    void sameRegions_data()
    {
        QTest::addColumn<Shape>("a");
        QTest::addColumn<Shape>("b");
        QTest::newRow("rotated by 0 is the rectangle")
            << shape(3, {100, 100, 40, 20, 0}) << shape(0, {100, 100, 40, 20});
        QTest::newRow("rotated by 90 swaps the sides")
            << shape(3, {100, 100, 40, 20, 90}) << shape(0, {100, 100, 20, 40});
        QTest::newRow("rotated by 180 is the rectangle")
            << shape(3, {100, 100, 40, 20, 180}) << shape(0, {100, 100, 40, 20});
        QTest::newRow("ring without a hole is the circle") << shape(4, {100, 100, 0, 20}) << shape(1, {100, 100, 20});
        QTest::newRow("polygon of the corners is the rectangle")
            << shape(5, {80, 90, 120, 90, 120, 110, 80, 110}) << shape(0, {100, 100, 40, 20});
    }
    void sameRegions()
    {
        QFETCH(Shape, a);
        QFETCH(Shape, b);
        const Roi ra(Shapes{a}), rb(Shapes{b});
        const cv::Mat ma = rkhost::algo::roiMask(kSize, ra.value), mb = rkhost::algo::roiMask(kSize, rb.value);
        QVERIFY(cv::countNonZero(ma) > 0);
        QCOMPARE(cv::countNonZero(ma != mb), 0);
    }
};

QTEST_MAIN(TestRoiMask)
#include "test_roimask.moc"
