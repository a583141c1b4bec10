// SPDX-License-Identifier: Apache-2.0
// Table tests of the radial-pair arithmetic: direction angles, the constraint onto the line
// through both centres, and the end points of the drawn radial line.
#include "roi/radialmath.h"

#include <QLineF>
#include <QtTest>

#include <cmath>

// Checks plain functions of points and rectangles, so no scene or item is needed. Fixed tables pin
// known results, while constrainOntoLine compares with a projection worked out in the test itself.
// Coordinates are scene coordinates with y growing downwards, and the anchor and origin are the
// two centres that define the line.
class TestRadialMath : public QObject {
    Q_OBJECT
private slots:
    void angle_data();
    void angle();
    void constrain_data();
    void constrain();
    void constrainOntoLine_data();
    void constrainOntoLine();
    void lineEnds_data();
    void lineEnds();
    void lineDegenerate();
};

void TestRadialMath::angle_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<float>("expected");
    // Angles run anticlockwise from the right as seen on screen. Since y grows downwards, a
    // negative y difference means up, so (10, -10) gives 45 and not 315.
    QTest::newRow("up right") << QPointF(0, 0) << QPointF(10, -10) << 45.f;
    QTest::newRow("straight down") << QPointF(0, 0) << QPointF(0, 10) << 270.f;
    QTest::newRow("straight up") << QPointF(0, 0) << QPointF(0, -10) << 90.f;
    QTest::newRow("left") << QPointF(0, 0) << QPointF(-10, 0) << 180.f;
    QTest::newRow("right") << QPointF(0, 0) << QPointF(10, 0) << 0.f;
    QTest::newRow("down right") << QPointF(0, 0) << QPointF(10, 10) << 315.f;
    QTest::newRow("up left") << QPointF(0, 0) << QPointF(-10, -10) << 135.f;
    // Only the difference of the points counts: (-5, 15) minus (5, 5) is (-10, 10), down and to
    // the left.
    QTest::newRow("down left") << QPointF(5, 5) << QPointF(-5, 15) << 225.f;
    // The true angle is about 270.029, outside the tolerance of 0.001, so a tiny x difference has
    // to be treated as exactly vertical.
    QTest::newRow("nearly vertical") << QPointF(0, 0) << QPointF(0.005, 10) << 270.f;
}

void TestRadialMath::angle()
{
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(float, expected);
    const float a = directionAngle(from, to);
    // The difference is not wrapped around the circle: a result just under 360 would fail the row
    // that expects 0.
    QVERIFY2(std::fabs(a - expected) < 1e-3f, qPrintable(QString::number(double(a))));
    QVERIFY(a >= 0.f && a < 360.f);
}

void TestRadialMath::constrain_data()
{
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<QPointF>("mouse");
    QTest::addColumn<QRectF>("scene");
    QTest::addColumn<QPointF>("expected");
    const QRectF scene(-320, -240, 640, 480);
    // The degree conversion with 3.14 lands slightly short of the exact projection (150, 0).
    QTest::newRow("horizontal pair") << QPointF(0, 0) << QPointF(100, 0) << QPointF(150, 40) << scene
                                     << QPointF(149.886, 0);
    // The projection lies near x = 900, far beyond the right edge at 320, and is pulled back along
    // the line to (320, 0).
    QTest::newRow("clamped into the scene")
        << QPointF(0, 0) << QPointF(100, 0) << QPointF(900, 10) << scene << QPointF(320, 0);
    // The mouse offset has zero length here and so no direction; the origin must come back
    // unchanged.
    QTest::newRow("mouse on the origin") << QPointF(0, 0) << QPointF(100, 0) << QPointF(100, 0) << scene
                                         << QPointF(100, 0);
}

void TestRadialMath::constrain()
{
    QFETCH(QPointF, anchor);
    QFETCH(QPointF, origin);
    QFETCH(QPointF, mouse);
    QFETCH(QRectF, scene);
    QFETCH(QPointF, expected);
    const QPointF p = rk::radialConstrain(anchor, origin, mouse, scene);
    QVERIFY2(QLineF(p, expected).length() < 0.01, qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
}

void TestRadialMath::constrainOntoLine_data()
{
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<QPointF>("mouse");
    QTest::newRow("diagonal") << QPointF(0, 0) << QPointF(50, 50) << QPointF(80, 60);
    QTest::newRow("steep") << QPointF(10, -100) << QPointF(20, 50) << QPointF(-30, 90);
    QTest::newRow("anchor right of origin") << QPointF(100, 20) << QPointF(-50, -10) << QPointF(-80, 30);
}

void TestRadialMath::constrainOntoLine()
{
    // Whatever the mouse does, the result lies on the line through both centres.
    QFETCH(QPointF, anchor);
    QFETCH(QPointF, origin);
    QFETCH(QPointF, mouse);
    const QPointF p = rk::radialConstrain(anchor, origin, mouse, QRectF(-1000, -1000, 2000, 2000));
    const QPointF d = origin - anchor;
    const QPointF e = p - anchor;
    const double cross = d.x() * e.y() - d.y() * e.x();
    QVERIFY2(std::fabs(cross) / QLineF(anchor, origin).length() < 0.5,
             qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
    // and close to the exact projection (the 3.14 conversion costs well under 1 %).
    const QPointF u = d / QLineF(anchor, origin).length();
    const QPointF m = mouse - origin;
    const QPointF exact = origin + u * (m.x() * u.x() + m.y() * u.y());
    QVERIFY(QLineF(p, exact).length() < 0.01 * QLineF(origin, mouse).length() + 0.01);
}

void TestRadialMath::lineEnds_data()
{
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<QRectF>("scene");
    QTest::addColumn<QLine>("expected");
    const QRectF scene(-320, -240, 640, 480);
    QTest::newRow("horizontal") << QPointF(0, 0) << QPointF(100, 0) << scene << QLine(-320, 0, 320, 0);
    // The slope is 0.5, so at x = 320 the line is at y = 160, still inside 240, and both ends stay
    // on the left and right edges.
    QTest::newRow("shallow") << QPointF(0, 0) << QPointF(100, 50) << scene << QLine(-320, -160, 320, 160);
    // Steep: y at the left and right edges is outside, so both ends are on the top and bottom edges.
    QTest::newRow("steep") << QPointF(0, 0) << QPointF(50, 100) << scene << QLine(-120, -240, 120, 240);
    // With slope -2 the line meets y = -240 at x = 120. The top end comes first even though it is
    // the right one.
    QTest::newRow("steep falling") << QPointF(0, 0) << QPointF(50, -100) << scene << QLine(120, -240, -120, 240);
    // The anchor (0.4, -0.4) is rounded to (0, 0) before the line is drawn through it, so the ends
    // are level at y = 0.
    QTest::newRow("anchor rounded") << QPointF(0.4, -0.4) << QPointF(100, 0) << scene << QLine(-320, 0, 320, 0);
    // Equal x values leave no slope to divide by, so x stays 30 and the ends are the scene's top
    // and bottom.
    QTest::newRow("vertical") << QPointF(30, -50) << QPointF(30, 100) << scene << QLine(30, -240, 30, 240);
}

void TestRadialMath::lineEnds()
{
    QFETCH(QPointF, anchor);
    QFETCH(QPointF, origin);
    QFETCH(QRectF, scene);
    QFETCH(QLine, expected);
    QLine line;
    QVERIFY(rk::radialLineEnds(anchor, origin, scene, &line));
    QCOMPARE(line, expected);
}

void TestRadialMath::lineDegenerate()
{
    QLine line(1, 2, 3, 4);
    QVERIFY(!rk::radialLineEnds(QPointF(10, 10), QPointF(10, 10), QRectF(-320, -240, 640, 480), &line));
    QCOMPARE(line, QLine(1, 2, 3, 4));
    // A horizontal pair outside the scene's height crosses nothing.
    QVERIFY(!rk::radialLineEnds(QPointF(0, 300), QPointF(100, 300), QRectF(-320, -240, 640, 480), &line));
}

QTEST_MAIN(TestRadialMath)
#include "test_radialmath.moc"
