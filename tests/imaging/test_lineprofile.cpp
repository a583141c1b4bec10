// SPDX-License-Identifier: Apache-2.0
// The line profile: bilinear samples one per pixel of length, and the strongest rising and
// falling edges found at their sub-pixel places on synthetic step edges.
#include "imaging/lineprofile.h"

#include <QtTest>

#include <opencv2/imgproc.hpp>

namespace {

// A grey image dark left of x = edge and bright right of it, each pixel the area-weighted mix of
// the two levels it covers (pixel i spans [i - 0.5, i + 0.5] in profile coordinates).
cv::Mat stepImage(double edge, int width = 120, int height = 40, int low = 20, int high = 220, bool rising = true)
{
    cv::Mat image(height, width, CV_8UC1);
    for (int x = 0; x < width; ++x) {
        const double bright = std::clamp(x + 0.5 - edge, 0.0, 1.0);
        const double value = rising ? low + (high - low) * bright : high - (high - low) * bright;
        image.col(x).setTo(cv::Scalar(std::round(value)));
    }
    return image;
}

} // namespace

class TestLineProfile : public QObject {
    Q_OBJECT
private slots:
    void samplesOnePerPixelBilinear();
    void stepEdgeAtSubPixelPlace_data();
    void stepEdgeAtSubPixelPlace();
    void edgesOfARotatedStep();
    void colourGivesThreeCurves();
    void sixteenBitValuesKept();
    void unusableImagesGiveEmptyProfiles();
};

void TestLineProfile::samplesOnePerPixelBilinear()
{
    // Values rise by 10 per column: a sample half-way between two columns reads their mean.
    cv::Mat ramp(5, 20, CV_8UC1);
    for (int x = 0; x < 20; ++x)
        ramp.col(x).setTo(cv::Scalar(10 * x));
    const rk::LineProfile p = rk::profileAlong(ramp, QLineF(2.5, 2, 12.5, 2));
    QCOMPARE(p.samples(), 11);
    QCOMPARE(p.length, 10.0);
    QCOMPARE(p.angle, 0.0);
    QCOMPARE(p.channels.size(), size_t(1));
    for (int i = 0; i < p.samples(); ++i)
        QCOMPARE(p.channels[0][size_t(i)], 25.0 + 10 * i);

    // Upwards on screen (y falls) is +90 degrees; a length of 3.9 gives 4 samples.
    const rk::LineProfile up = rk::profileAlong(ramp, QLineF(3, 4, 3, 0.1));
    QCOMPARE(up.angle, 90.0);
    QCOMPARE(up.samples(), 4);
}

void TestLineProfile::stepEdgeAtSubPixelPlace_data()
{
    QTest::addColumn<double>("edge");
    QTest::addColumn<bool>("rising");
    for (double edge : {40.0, 40.25, 40.3, 40.5, 40.75, 57.9}) {
        QTest::newRow(qPrintable(QString("rising at %1").arg(edge))) << edge << true;
        QTest::newRow(qPrintable(QString("falling at %1").arg(edge))) << edge << false;
    }
}

void TestLineProfile::stepEdgeAtSubPixelPlace()
{
    QFETCH(double, edge);
    QFETCH(bool, rising);
    const cv::Mat image = stepImage(edge, 120, 40, 20, 220, rising);
    const double start = 5.0;
    const rk::LineProfile p = rk::profileAlong(image, QLineF(start, 20, 100, 20));
    const rk::ProfileEdge& found = rising ? p.rising : p.falling;
    QVERIFY(found.found);
    QVERIFY2(std::abs(found.position - (edge - start)) <= 0.1,
             qPrintable(QString("edge at %1, expected %2").arg(found.position).arg(edge - start)));
    QVERIFY(std::abs(found.point.x() - edge) <= 0.1);
    QCOMPARE(found.point.y(), 20.0);
    QVERIFY2(std::abs(found.contrast - 200) <= 10, qPrintable(QString::number(found.contrast)));
    // A single step has no edge of the other sign worth the name.
    const rk::ProfileEdge& other = rising ? p.falling : p.rising;
    QVERIFY(!other.found || other.contrast < 5);
}

void TestLineProfile::edgesOfARotatedStep()
{
    // A bright bar between x = 30.4 and x = 70.6 crossed by a line at 30 degrees: the rising and
    // falling edges lie where the line crosses the bar's sides.
    cv::Mat image(120, 120, CV_8UC1, cv::Scalar(30));
    cv::Mat bar = stepImage(30.4, 120, 120, 30, 230, true);
    cv::Mat down = stepImage(70.6, 120, 120, 0, 200, true);
    cv::subtract(bar, down, image);
    const double angle = 30.0 * M_PI / 180.0;
    const QPointF from(10, 90);
    const QPointF to = from + QPointF(std::cos(angle), -std::sin(angle)) * 90;
    const rk::LineProfile p = rk::profileAlong(image, QLineF(from, to));
    QVERIFY(std::abs(p.angle - 30.0) < 1e-9);
    QVERIFY(p.rising.found && p.falling.found);
    QVERIFY2(std::abs(p.rising.point.x() - 30.4) <= 0.1, qPrintable(QString::number(p.rising.point.x())));
    QVERIFY2(std::abs(p.falling.point.x() - 70.6) <= 0.1, qPrintable(QString::number(p.falling.point.x())));
    QVERIFY(std::abs(p.rising.position - (30.4 - 10) / std::cos(angle)) <= 0.12);
}

void TestLineProfile::colourGivesThreeCurves()
{
    cv::Mat image(10, 30, CV_8UC3, cv::Scalar(10, 20, 30));
    image.colRange(15, 30).setTo(cv::Scalar(110, 120, 130));
    const rk::LineProfile p = rk::profileAlong(image, QLineF(0, 5, 29, 5));
    QCOMPARE(p.channels.size(), size_t(3));
    QCOMPARE(p.channels[0].front(), 10.0);
    QCOMPARE(p.channels[1].front(), 20.0);
    QCOMPARE(p.channels[2].back(), 130.0);
    QVERIFY(p.rising.found);
    QVERIFY(std::abs(p.rising.position - 14.5) <= 0.1);
}

void TestLineProfile::sixteenBitValuesKept()
{
    cv::Mat image(4, 10, CV_16UC1, cv::Scalar(1000));
    image.colRange(5, 10).setTo(cv::Scalar(60000));
    const rk::LineProfile p = rk::profileAlong(image, QLineF(0, 1, 9, 1));
    QCOMPARE(p.channels[0].front(), 1000.0);
    QCOMPARE(p.channels[0].back(), 60000.0);
    QVERIFY(std::abs(p.rising.contrast - 59000) < 1000);
}

void TestLineProfile::unusableImagesGiveEmptyProfiles()
{
    QVERIFY(rk::profileAlong(cv::Mat(), QLineF(0, 0, 5, 5)).isEmpty());
    QVERIFY(rk::profileAlong(cv::Mat(5, 5, CV_8SC1, cv::Scalar(1)), QLineF(0, 0, 4, 4)).isEmpty());
    QVERIFY(rk::profileAlong(cv::Mat(5, 5, CV_8UC2, cv::Scalar(1)), QLineF(0, 0, 4, 4)).isEmpty());
    // A zero-length line is one sample and no edge; a line far outside reads the border.
    const rk::LineProfile dot = rk::profileAlong(cv::Mat(5, 5, CV_8UC1, cv::Scalar(7)), QLineF(2, 2, 2, 2));
    QCOMPARE(dot.samples(), 1);
    QVERIFY(!dot.rising.found && !dot.falling.found);
    const rk::LineProfile outside = rk::profileAlong(cv::Mat(5, 5, CV_8UC1, cv::Scalar(7)), QLineF(-50, -50, -40, -50));
    QCOMPARE(outside.channels[0].front(), 7.0);
}

QTEST_GUILESS_MAIN(TestLineProfile)
#include "test_lineprofile.moc"
