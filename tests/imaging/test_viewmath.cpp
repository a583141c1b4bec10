// SPDX-License-Identifier: Apache-2.0
#include "imaging/viewmath.h"

#include <QtTest>

using namespace rk::viewmath;

class TestViewMath : public QObject {
    Q_OBJECT

private slots:
    void wheelNotchCount_data();
    void wheelNotchCount();
    void wheelScaleSteps_data();
    void wheelScaleSteps();
    void fit_data();
    void fit();
    void itemPoint_data();
    void itemPoint();
    void halvesRoundUp_data();
    void halvesRoundUp();
    void rectRounding_data();
    void rectRounding();
    void inImage_data();
    void inImage();
    void readout_data();
    void readout();
    void fixedTexts();
};

void TestViewMath::wheelNotchCount_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("notches");
    // Partial notches are cut off toward zero in both directions: -250 / 120 gives -2, where
    // rounding down would give -3 and turn -60 into a full step back.
    QTest::newRow("one forward") << 120 << 1;
    QTest::newRow("one back") << -120 << -1;
    QTest::newRow("half forward") << 60 << 0;
    QTest::newRow("half back") << -60 << 0;
    QTest::newRow("just under one") << 119 << 0;
    QTest::newRow("two and a bit back") << -250 << -2;
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("three") << 360 << 3;
}

void TestViewMath::wheelNotchCount()
{
    QFETCH(int, delta);
    QFETCH(int, notches);
    QCOMPARE(wheelNotches(delta), notches);
}

void TestViewMath::wheelScaleSteps_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("expected");
    // Each notch multiplies the scale by 1.1 inward or 0.9 outward, so the steps compound: three
    // in from 2.0 give 2.0 * 1.331 = 2.662. The two factors are not inverses, so 1.1 goes back to
    // 0.99.
    QTest::newRow("two notches in from 1.0") << 1.0 << 240 << 1.21;
    QTest::newRow("one notch in from 1.0") << 1.0 << 120 << 1.1;
    QTest::newRow("one notch back from 1.1") << 1.1 << -120 << 0.99;
    QTest::newRow("two notches back from 1.0") << 1.0 << -240 << 0.81;
    QTest::newRow("half notch keeps 1.0") << 1.0 << 60 << 1.0;
    QTest::newRow("half notch back keeps 0.5") << 0.5 << -60 << 0.5;
    QTest::newRow("one in from 0.5") << 0.5 << 120 << 0.55;
    QTest::newRow("three in from 2") << 2.0 << 360 << 2.662;
}

void TestViewMath::wheelScaleSteps()
{
    QFETCH(double, start);
    QFETCH(int, delta);
    QFETCH(double, expected);
    // 1.1 and 0.9 have no exact binary form, so the product may differ from the decimal value in
    // its last digits.
    QVERIFY2(qAbs(wheelScale(start, delta) - expected) < 1e-12,
             qPrintable(QString::number(wheelScale(start, delta), 'g', 17)));
}

void TestViewMath::fit_data()
{
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<double>("expected");
    // The smaller ratio of view to image wins. For 250 x 2000 in 500 x 500 the ratios are 2 and
    // 0.25, so the height decides and the factor is 0.25.
    QTest::newRow("wide image in square view") << QSize(500, 500) << QSize(1000, 500) << 0.5;
    QTest::newRow("tall image in square view") << QSize(500, 500) << QSize(250, 2000) << 0.25;
    QTest::newRow("small image grows") << QSize(400, 300) << QSize(100, 50) << 4.0;
    QTest::newRow("exact fit") << QSize(640, 480) << QSize(640, 480) << 1.0;
    QTest::newRow("height limits") << QSize(800, 200) << QSize(100, 100) << 2.0;
    QTest::newRow("non-integral") << QSize(100, 100) << QSize(300, 300) << 1.0 / 3.0;
    // A zero or negative side on either the view or the image has no meaningful ratio. The neutral
    // factor 1.0 keeps a division by zero or a flipped scale out of the view's transform.
    QTest::newRow("zero image width") << QSize(500, 500) << QSize(0, 50) << 1.0;
    QTest::newRow("invalid image size") << QSize(500, 500) << QSize() << 1.0;
    QTest::newRow("zero view height") << QSize(500, 0) << QSize(100, 100) << 1.0;
    QTest::newRow("negative view") << QSize(-1, -1) << QSize(100, 100) << 1.0;
}

void TestViewMath::fit()
{
    QFETCH(QSize, view);
    QFETCH(QSize, image);
    QFETCH(double, expected);
    // QCOMPARE compares doubles with a relative tolerance, which is enough for values such as 1/3.
    QCOMPARE(fitFactor(view, image), expected);
}

void TestViewMath::itemPoint_data()
{
    QTest::addColumn<QPointF>("itemPoint");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QPoint>("pixel");
    // 100 x 50 image: item x runs from -50 to 50, y from -25 to 25.
    QTest::newRow("top-left pixel centre") << QPointF(-49.5, -24.5) << QSize(100, 50) << QPoint(0, 0);
    // Half the image size is added and the fraction dropped. The left and top edges belong to the
    // first pixel: -50 + 50 = 0, and -49.1 + 50 = 0.9 also gives 0.
    QTest::newRow("top-left corner") << QPointF(-50.0, -25.0) << QSize(100, 50) << QPoint(0, 0);
    QTest::newRow("inside first pixel") << QPointF(-49.1, -24.1) << QSize(100, 50) << QPoint(0, 0);
    QTest::newRow("bottom-right pixel centre") << QPointF(49.5, 24.5) << QSize(100, 50) << QPoint(99, 49);
    // Points outside are not clamped: 50.5 + 50 = 100.5 gives 100, one past the last column, so
    // that the range check can reject it.
    QTest::newRow("just past the right edge") << QPointF(50.5, 0.0) << QSize(100, 50) << QPoint(100, 25);
    QTest::newRow("left of the image") << QPointF(-51.0, -24.5) << QSize(100, 50) << QPoint(-1, 0);
    QTest::newRow("origin") << QPointF(0.0, 0.0) << QSize(100, 50) << QPoint(50, 25);
    // Odd sizes have their centre inside a pixel: 5 / 2 = 2.5 gives column 2, and 3 / 2 = 1.5
    // gives row 1.
    QTest::newRow("odd size centre") << QPointF(0.0, 0.0) << QSize(5, 3) << QPoint(2, 1);
}

void TestViewMath::itemPoint()
{
    QFETCH(QPointF, itemPoint);
    QFETCH(QSize, image);
    QFETCH(QPoint, pixel);
    QCOMPARE(itemPointToPixel(itemPoint, image), pixel);
}

void TestViewMath::halvesRoundUp_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    // Halves go up on both sides of zero, whichever Qt the build uses.
    QTest::newRow("-0.5") << -0.5 << 0;
    QTest::newRow("-1.5") << -1.5 << -1;
    QTest::newRow("-31.5") << -31.5 << -31;
    QTest::newRow("0.5") << 0.5 << 1;
    QTest::newRow("2.5") << 2.5 << 3;
    QTest::newRow("below a negative half") << -0.51 << -1;
    QTest::newRow("above a negative half") << -0.49 << 0;
    QTest::newRow("whole") << -7.0 << -7;
}

void TestViewMath::halvesRoundUp()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(roundHalfUp(value), rounded);
    QCOMPARE(roundedPoint(QPointF(value, -value)), QPoint(rounded, roundHalfUp(-value)));
}

void TestViewMath::rectRounding_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRect>("rounded");
    QTest::newRow("even, centred") << QRectF(-20, -10, 40, 20) << QRect(QPoint(-20, -10), QPoint(19, 9));
    // An odd size centred on the origin: the left edge at -31.5 goes to -31, the width stays 63.
    QTest::newRow("odd, centred") << QRectF(-31.5, -31.5, 63, 63) << QRect(QPoint(-31, -31), QPoint(31, 31));
    QTest::newRow("positive halves") << QRectF(0.5, 1.5, 3, 3) << QRect(QPoint(1, 2), QPoint(3, 4));
}

void TestViewMath::rectRounding()
{
    QFETCH(QRectF, rect);
    QFETCH(QRect, rounded);
    QCOMPARE(roundedRect(rect), rounded);
}

void TestViewMath::inImage_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<bool>("inside");
    // Valid positions run from 0 up to, but not including, the width and height, so (99, 49) is
    // the last one in 100 x 50.
    QTest::newRow("origin") << QPoint(0, 0) << QSize(100, 50) << true;
    QTest::newRow("last pixel") << QPoint(99, 49) << QSize(100, 50) << true;
    QTest::newRow("x = width") << QPoint(100, 0) << QSize(100, 50) << false;
    QTest::newRow("y = height") << QPoint(0, 50) << QSize(100, 50) << false;
    QTest::newRow("negative x") << QPoint(-1, 10) << QSize(100, 50) << false;
    QTest::newRow("negative y") << QPoint(10, -1) << QSize(100, 50) << false;
    // A default QSize is (-1, -1), so even (0, 0) is outside and no pixel is read before an image
    // exists.
    QTest::newRow("no image yet") << QPoint(0, 0) << QSize() << false;
}

void TestViewMath::inImage()
{
    QFETCH(QPoint, pos);
    QFETCH(QSize, image);
    QFETCH(bool, inside);
    QCOMPARE(pixelInImage(pos, image), inside);
}

void TestViewMath::readout_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("text");
    QTest::newRow("red") << QPoint(0, 0) << QColor(255, 0, 0)
                         << "Position:[0, 0]  Color(RGB):[255, 0, 0] (HSV):[0, 255, 255]";
    QTest::newRow("grey") << QPoint(99, 49) << QColor(128, 128, 128)
                          << "Position:[99, 49]  Color(RGB):[128, 128, 128] (HSV):[0, 0, 128]";
    QTest::newRow("blue") << QPoint(3, 7) << QColor(0, 0, 255)
                          << "Position:[3, 7]  Color(RGB):[0, 0, 255] (HSV):[120, 255, 255]";
    QTest::newRow("green") << QPoint(12, 345) << QColor(0, 255, 0)
                           << "Position:[12, 345]  Color(RGB):[0, 255, 0] (HSV):[60, 255, 255]";
    // Halving must round down. This red has a hue of 359 degrees, and 359 / 2 gives 179; rounding
    // up would give 180, which is the same angle as 0.
    QTest::newRow("odd hue truncates") << QPoint(1, 2) << QColor(255, 0, 4)
                                       << "Position:[1, 2]  Color(RGB):[255, 0, 4] (HSV):[179, 255, 255]";
    // Black has neither hue nor saturation, and both must read 0.
    QTest::newRow("black") << QPoint(5, 5) << QColor(0, 0, 0)
                           << "Position:[5, 5]  Color(RGB):[0, 0, 0] (HSV):[0, 0, 0]";
}

void TestViewMath::readout()
{
    QFETCH(QPoint, pos);
    QFETCH(QColor, color);
    QFETCH(QString, text);
    QCOMPARE(readoutText(pos, color.toRgb()), text);
}

void TestViewMath::fixedTexts()
{
    // The viewer tests compare label texts with these same literals, so a change of wording has to
    // be made in both places.
    QCOMPARE(outOfImageText(), QStringLiteral("out of image..."));
    QCOMPARE(noImageText(), QStringLiteral("mpImg is null"));
}

QTEST_MAIN(TestViewMath)
#include "test_viewmath.moc"
