// SPDX-License-Identifier: Apache-2.0
#include "imaging/dsghistogramwnd.h"
#include "imaging/histogram.h"
#include "imaging/histogramplot.h"
#include "imaging/histogramtext.h"
#include "support/widgets.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <numeric>

using rk::Histogram;
using rk::HistogramChannel;

// QtTest keeps column values in QVariant, so a type used with addColumn and QFETCH must be a known
// metatype.
Q_DECLARE_METATYPE(cv::Mat)
Q_DECLARE_METATYPE(HistogramChannel)

namespace {

// 2 x 5 grey image: two 0, three 10, one 20, two 50, one 200, one 255.
cv::Mat knownGrey() { return (cv::Mat_<uchar>(2, 5) << 0, 0, 10, 10, 10, 20, 50, 50, 200, 255); }

cv::Mat randomImage(int type, int seed)
{
    // The seed is fixed by the caller, so a run always sees the same pixels. The upper bound of a
    // uniform fill is exclusive, hence 256 to reach 255.
    cv::Mat image(37, 53, type);
    cv::RNG rng(seed);
    rng.fill(image, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(256));
    return image;
}

// Pixels of a 1-channel matrix that hold exactly v.
double countOf(const cv::Mat& channel, int v) { return cv::countNonZero(channel == v); }

} // namespace

class TestHistogram : public QObject {
    Q_OBJECT
private slots:
    void knownGreyImage();
    void matchesOpenCvStatistics_data();
    void matchesOpenCvStatistics();
    void colourCurvesInRgbOrder();
    void greyShownAsColourIsOneCurve();
    void sixteenBitBins();
    void fromQtImage_data();
    void fromQtImage();
    void noHistogram_data();
    void noHistogram();
    void texts();
    void binUnderPoint_data();
    void binUnderPoint();
    void windowReadoutUnderMouse();
    void windowFollowsNewImage();
};

void TestHistogram::knownGreyImage()
{
    const Histogram h = rk::computeHistogram(knownGrey());
    QCOMPARE(int(h.channels.size()), 1);
    QCOMPARE(h.channels[0].channel, HistogramChannel::Grey);
    QCOMPARE(h.pixels, 10.0);
    const auto& counts = h.channels[0].counts;
    QCOMPARE(counts[0], 2.0);
    QCOMPARE(counts[10], 3.0);
    QCOMPARE(counts[20], 1.0);
    QCOMPARE(counts[50], 2.0);
    QCOMPARE(counts[200], 1.0);
    QCOMPARE(counts[255], 1.0);
    // The bins add up to the pixel count, so no pixel is dropped or counted twice.
    QCOMPARE(std::accumulate(counts.begin(), counts.end(), 0.0), 10.0);
    // The values sum to 0 + 30 + 20 + 100 + 200 + 255 = 605, over 10 pixels.
    QCOMPARE(h.channels[0].mean, 60.5);
    // sqrt of the mean squared deviation from 60.5, worked out by hand: 7412.25
    QCOMPARE(h.channels[0].stdDev, std::sqrt(7412.25));
    QCOMPARE(h.channels[0].minimum, 0);
    QCOMPARE(h.channels[0].maximum, 255);
    // The share is cumulative and includes the bin itself: 2 of 10 pixels are at 0, and 2 + 3 are
    // at or below 10. Bin 49 is empty, so it carries the 6 pixels up to 20.
    QCOMPARE(h.shareAtOrBelow(0, 0), 0.2);
    QCOMPARE(h.shareAtOrBelow(0, 10), 0.5);
    QCOMPARE(h.shareAtOrBelow(0, 49), 0.6);
    QCOMPARE(h.shareAtOrBelow(0, 254), 0.9);
    QCOMPARE(h.shareAtOrBelow(0, 255), 1.0);
}

void TestHistogram::matchesOpenCvStatistics_data()
{
    QTest::addColumn<cv::Mat>("image");
    QTest::newRow("random") << randomImage(CV_8UC1, 1);
    // Dividing by 8 and adding 100 squeezes the values into 100 to 132, which leaves the outer
    // bins empty and moves minimum and maximum away from 0 and 255.
    QTest::newRow("narrow range") << cv::Mat(randomImage(CV_8UC1, 2) / 8 + 100);
    QTest::newRow("one value") << cv::Mat(31, 17, CV_8UC1, cv::Scalar(77));
    // The region is 20 pixels wide inside rows of 53, so its rows are not contiguous and the
    // computation has to step by the matrix stride.
    QTest::newRow("region of a larger image") << cv::Mat(randomImage(CV_8UC1, 3), cv::Rect(5, 7, 20, 11));
}

void TestHistogram::matchesOpenCvStatistics()
{
    QFETCH(cv::Mat, image);
    const Histogram h = rk::computeHistogram(image);
    QCOMPARE(int(h.channels.size()), 1);
    cv::Scalar mean, dev;
    cv::meanStdDev(image, mean, dev);
    double low = 0, high = 0;
    cv::minMaxLoc(image, &low, &high);
    // An absolute tolerance is used because the two sides may round differently. In the one-value
    // row the deviation is 0, where the relative tolerance of QCOMPARE would reject even a tiny
    // residue.
    QVERIFY(qAbs(h.channels[0].mean - mean[0]) < 1e-9);
    QVERIFY(qAbs(h.channels[0].stdDev - dev[0]) < 1e-6);
    QCOMPARE(h.channels[0].minimum, int(low));
    QCOMPARE(h.channels[0].maximum, int(high));
    for (int v : {0, 77, 100, 131, 255})
        QCOMPARE(h.channels[0].counts[size_t(v)], countOf(image, v));
}

void TestHistogram::colourCurvesInRgbOrder()
{
    // Blue everywhere 10, green 20 or 30, red from the random image: B, G, R in memory.
    const cv::Mat red = randomImage(CV_8UC1, 4);
    cv::Mat green(red.size(), CV_8UC1, cv::Scalar(20));
    // The first ten rows become 30 and the other 27 stay 20, so bin 30 must hold 10 * 53 = 530
    // pixels.
    green(cv::Rect(0, 0, red.cols, 10)).setTo(30);
    const cv::Mat blue(red.size(), CV_8UC1, cv::Scalar(10));
    for (int channels : {3, 4}) {
        std::vector<cv::Mat> planes{blue, green, red};
        // The fourth plane is alpha. Three curves are still expected, so it must not produce one
        // of its own.
        if (channels == 4)
            planes.push_back(cv::Mat(red.size(), CV_8UC1, cv::Scalar(255)));
        cv::Mat image;
        cv::merge(planes, image);

        const Histogram h = rk::computeHistogram(image);
        QCOMPARE(int(h.channels.size()), 3);
        // The curves come out in the reverse of memory order: curve 0 is red, which was merged as
        // the third plane.
        QCOMPARE(h.channels[0].channel, HistogramChannel::Red);
        QCOMPARE(h.channels[1].channel, HistogramChannel::Green);
        QCOMPARE(h.channels[2].channel, HistogramChannel::Blue);
        QCOMPARE(h.channels[2].counts[10], double(red.total()));
        QCOMPARE(h.channels[1].counts[30], double(10 * red.cols));
        QCOMPARE(h.channels[1].minimum, 20);
        QCOMPARE(h.channels[1].maximum, 30);
        QCOMPARE(h.channels[0].counts[128], countOf(red, 128));
        cv::Scalar mean, dev;
        cv::meanStdDev(red, mean, dev);
        QVERIFY(qAbs(h.channels[0].mean - mean[0]) < 1e-9);
        QCOMPARE(h.channels[2].stdDev, 0.0);
    }
}

void TestHistogram::greyShownAsColourIsOneCurve()
{
    // The conversion repeats the grey value in B, G and R. Equal colour channels must collapse
    // into a single grey curve with the same counts as the 1-channel image.
    cv::Mat bgra;
    cv::cvtColor(knownGrey(), bgra, cv::COLOR_GRAY2BGRA);
    const Histogram asColour = rk::computeHistogram(bgra);
    const Histogram asGrey = rk::computeHistogram(knownGrey());
    QCOMPARE(int(asColour.channels.size()), 1);
    QCOMPARE(asColour.channels[0].channel, HistogramChannel::Grey);
    QVERIFY(asColour.channels[0].counts == asGrey.channels[0].counts);
    QCOMPARE(asColour.channels[0].mean, asGrey.channels[0].mean);
}

void TestHistogram::sixteenBitBins()
{
    // With 256 values to a bin, 0 and 255 share bin 0, 256 opens bin 1, 1000 falls into bin 3 (768
    // to 1023) and 65535 into bin 255.
    const cv::Mat image = (cv::Mat_<ushort>(1, 5) << 0, 255, 256, 1000, 65535);
    const Histogram h = rk::computeHistogram(image);
    QCOMPARE(int(h.channels.size()), 1);
    QCOMPARE(h.binWidth, 256);
    QCOMPARE(h.channels[0].counts[0], 2.0);
    QCOMPARE(h.channels[0].counts[1], 1.0);
    QCOMPARE(h.channels[0].counts[3], 1.0);
    QCOMPARE(h.channels[0].counts[255], 1.0);
    QCOMPARE(h.channels[0].minimum, 0);
    // For 16-bit images the extremes are the lower edges of the occupied bins, so the maximum
    // reads 65280 although the brightest pixel is 65535.
    QCOMPARE(h.channels[0].maximum, 255 * 256);
    QCOMPARE(rk::histogramReadoutText(h, 1).contains(QStringLiteral("256-511")), true);
}

void TestHistogram::fromQtImage_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("curves");
    QTest::addColumn<int>("value"); // of the red (or grey) curve's one occupied bin
    QImage grey8(5, 3, QImage::Format_Grayscale8);
    grey8.fill(QColor(40, 40, 40));
    QImage rgb32(5, 3, QImage::Format_RGB32);
    rgb32.fill(QColor(90, 90, 90));
    QImage rgb888(5, 3, QImage::Format_RGB888);
    rgb888.fill(QColor(200, 10, 20));
    QImage mono(5, 3, QImage::Format_Mono);
    mono.fill(1);
    QTest::newRow("Grayscale8") << grey8 << 1 << 40;
    QTest::newRow("grey RGB32") << rgb32 << 1 << 90;
    QTest::newRow("colour RGB888") << rgb888 << 3 << 200;
    // A null image has no curves; the -1 is never used as an index, because the test returns
    // before reading it.
    QTest::newRow("null") << QImage() << 0 << -1;
}

void TestHistogram::fromQtImage()
{
    QFETCH(QImage, image);
    QFETCH(int, curves);
    QFETCH(int, value);
    const Histogram h = rk::computeHistogram(image);
    QCOMPARE(int(h.channels.size()), curves);
    // Without this return the lines below would index an empty channel list.
    if (curves == 0)
        return;
    // 5 x 3 pixels. Rows of the 8-bit grey and RGB888 images carry padding bytes, and a count
    // above 15 would mean that those were read as pixels.
    QCOMPARE(h.pixels, 15.0);
    QCOMPARE(h.channels[0].counts[size_t(value)], 15.0);
    QCOMPARE(h.channels[0].minimum, value);
    if (curves == 3) {
        QCOMPARE(h.channels[1].counts[10], 15.0);
        QCOMPARE(h.channels[2].counts[20], 15.0);
    }
}

void TestHistogram::noHistogram_data()
{
    QTest::addColumn<cv::Mat>("image");
    QTest::newRow("default") << cv::Mat();
    QTest::newRow("no rows") << cv::Mat(0, 5, CV_8UC1);
    QTest::newRow("float") << cv::Mat(4, 4, CV_32FC1, cv::Scalar(1));
    QTest::newRow("two channels") << cv::Mat(4, 4, CV_8UC2, cv::Scalar(1, 2));
}

void TestHistogram::noHistogram()
{
    QFETCH(cv::Mat, image);
    const Histogram h = rk::computeHistogram(image);
    QVERIFY(h.isEmpty());
    // Asking for curve 0 when there are none must give 0 instead of reading past the end of the
    // list.
    QCOMPARE(h.shareAtOrBelow(0, 100), 0.0);
    QVERIFY(rk::histogramReadoutText(h, 100).isEmpty());
    QCOMPARE(rk::histogramStatisticsText(h), QStringLiteral("无图像"));
}

void TestHistogram::texts()
{
    const Histogram grey = rk::computeHistogram(knownGrey());
    QCOMPARE(rk::histogramStatisticsText(grey), QStringLiteral("均值 60.50  标准差 86.09  最小 0  最大 255"));
    QCOMPARE(rk::histogramReadoutText(grey, 10), QStringLiteral("灰度 10：3 个像素，≤10 占 50.00%"));
    // An empty bin still has a read-out: the count is 0, and the share stays at the 5 of 10 pixels
    // found up to bin 10.
    QCOMPARE(rk::histogramReadoutText(grey, 11), QStringLiteral("灰度 11：0 个像素，≤11 占 50.00%"));
    // Bins run from 0 to 255, and the values just outside at both ends give an empty text.
    QVERIFY(rk::histogramReadoutText(grey, -1).isEmpty());
    QVERIFY(rk::histogramReadoutText(grey, 256).isEmpty());

    // The planes are blue, green, red. Green averages 60 / 4 = 15, and its squared deviations 225
    // + 25 + 25 + 625 average 225, which makes the deviation 15 as well.
    std::vector<cv::Mat> planes{cv::Mat(1, 4, CV_8UC1, cv::Scalar(10)), (cv::Mat_<uchar>(1, 4) << 0, 10, 10, 40),
                                cv::Mat(1, 4, CV_8UC1, cv::Scalar(200))};
    cv::Mat colour;
    cv::merge(planes, colour);
    const Histogram h = rk::computeHistogram(colour);
    QCOMPARE(rk::histogramStatisticsText(h).split(QLatin1Char('\n')),
             QStringList({QStringLiteral("红 均值 200.00  标准差 0.00  最小 200  最大 200"),
                          QStringLiteral("绿 均值 15.00  标准差 15.00  最小 0  最大 40"),
                          QStringLiteral("蓝 均值 10.00  标准差 0.00  最小 10  最大 10")}));
    // A colour read-out has a heading line and then one line per curve. Green has 0, 10 and 10 at
    // or below 10, which is 3 of 4 pixels or 75%.
    QCOMPARE(rk::histogramReadoutText(h, 10),
             QStringLiteral(
                 "灰度 10：\n红 0 个像素，≤10 占 0.00%\n绿 2 个像素，≤10 占 75.00%\n蓝 4 个像素，≤10 占 100.00%"));
}

void TestHistogram::binUnderPoint_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("bin");
    // A plot area 512 wide: two pixels per bin.
    QTest::newRow("left edge") << QPointF(10, 50) << 0;
    QTest::newRow("second bin") << QPointF(12, 50) << 1;
    QTest::newRow("middle") << QPointF(10 + 256, 50) << 128;
    // 511.9 / 2 is 255.95, which must be cut down to 255; rounding would give a bin that does not
    // exist.
    QTest::newRow("last pixel") << QPointF(10 + 511.9, 50) << 255;
    QTest::newRow("left of the area") << QPointF(9, 50) << -1;
    // The area spans x from 10 to 522 and y from 5 to 105. Points beyond it give -1 and are not
    // clamped to the nearest bin.
    QTest::newRow("right of the area") << QPointF(10 + 513, 50) << -1;
    QTest::newRow("above the area") << QPointF(100, 4) << -1;
}

void TestHistogram::binUnderPoint()
{
    QFETCH(QPointF, point);
    QFETCH(int, bin);
    QCOMPARE(rk::HistogramPlot::binAt(QRectF(10, 5, 512, 100), point), bin);
}

void TestHistogram::windowReadoutUnderMouse()
{
    rk::CDsgHistogramWnd window;
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setImage(knownGrey());
    QVERIFY(window.statisticsLabel()->text().startsWith(QStringLiteral("均值 60.50")));
    QVERIFY(window.readoutLabel()->text().isEmpty());

    rk::HistogramPlot* plot = window.plot();
    const QRectF area = plot->plotArea();
    QSignalSpy hovered(plot, &rk::HistogramPlot::binHovered);
    auto pointOfBin = [&](int bin) {
        return QPointF(area.left() + (bin + 0.5) * area.width() / rk::kHistogramBins, area.center().y()).toPoint();
    };
    rktest::hover(plot, pointOfBin(50));
    QCOMPARE(plot->hoveredBin(), 50);
    QCOMPARE(window.readoutLabel()->text(), QStringLiteral("灰度 50：2 个像素，≤50 占 80.00%"));
    rktest::hover(plot, pointOfBin(0));
    QCOMPARE(window.readoutLabel()->text(), QStringLiteral("灰度 0：2 个像素，≤0 占 20.00%"));
    QCOMPARE(hovered.count(), 2);

    // Outside the plot area and after leaving the widget there is no read-out.
    rktest::hover(plot, QPoint(1, 1));
    QVERIFY(window.readoutLabel()->text().isEmpty());
    rktest::hover(plot, pointOfBin(200));
    QVERIFY(!window.readoutLabel()->text().isEmpty());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(plot, &leave);
    QCOMPARE(plot->hoveredBin(), -1);
    QVERIFY(window.readoutLabel()->text().isEmpty());
}

void TestHistogram::windowFollowsNewImage()
{
    rk::CDsgHistogramWnd window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setImage(knownGrey());
    const QRectF area = window.plot()->plotArea();
    const QPoint at10 = QPointF(area.left() + 10.5 * area.width() / rk::kHistogramBins, area.center().y()).toPoint();
    rktest::hover(window.plot(), at10);
    QCOMPARE(window.readoutLabel()->text(), QStringLiteral("灰度 10：3 个像素，≤10 占 50.00%"));

    // A new image replaces counts, statistics and the read-out at the bin still under the mouse.
    window.setImage(cv::Mat(4, 5, CV_8UC1, cv::Scalar(10)));
    QCOMPARE(window.histogram().channels[0].counts[10], 20.0);
    QCOMPARE(window.statisticsLabel()->text(), QStringLiteral("均值 10.00  标准差 0.00  最小 10  最大 10"));
    QCOMPARE(window.readoutLabel()->text(), QStringLiteral("灰度 10：20 个像素，≤10 占 100.00%"));

    window.setImage(cv::Mat());
    QVERIFY(window.histogram().isEmpty());
    QCOMPARE(window.statisticsLabel()->text(), QStringLiteral("无图像"));
    QVERIFY(window.readoutLabel()->text().isEmpty());
}

QTEST_MAIN(TestHistogram)
#include "test_histogram.moc"
