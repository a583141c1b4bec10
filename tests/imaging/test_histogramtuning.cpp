// SPDX-License-Identifier: Apache-2.0
// The histogram as a tuning tool: counts inside a ROI (the mask rule the host's algorithms use,
// every shape type), 16-bit images over their own range, threshold lines dragged with the mouse
// giving an overlay mask of exactly the pixels the threshold picks, "应用" handing the values
// back, and the overlay drawn above the viewer's image without touching its pixels.
#include "algorithms/algocommon.h"
#include "imaging/dsghistogramwnd.h"
#include "imaging/histogramplot.h"
#include "imaging/maskoverlayitem.h"
#include "imaging/rkimgviewer.h"
#include "imaging/thresholdmask.h"
#include "imaging/viewerhelpers.h"
#include "imaging/vieweroverlay.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsPixmapItem>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <opencv2/imgproc.hpp>

Q_DECLARE_METATYPE(QList<RoiShape>)

namespace {

RoiShape shape(int type, QList<float> values)
{
    RoiShape s;
    s.type = type;
    s.values = values;
    return s;
}

// A 160 x 120 grey gradient with noise: every grey level occurs, thresholds cut it anywhere.
cv::Mat gradientImage()
{
    cv::Mat image(120, 160, CV_8UC1);
    for (int y = 0; y < image.rows; ++y)
        for (int x = 0; x < image.cols; ++x)
            image.at<uchar>(y, x) = uchar((x * 255 / 159 + y * 7) % 256);
    return image;
}

cv::Mat hostRuleMask(const QList<RoiShape>& shapes, const cv::Size& size)
{
    std::vector<std::vector<float>> values;
    std::vector<RkAlgoShape> algoShapes;
    for (const RoiShape& s : shapes)
        values.emplace_back(s.values.begin(), s.values.end());
    for (size_t i = 0; i < values.size(); ++i)
        algoShapes.push_back(RkAlgoShape{shapes[int(i)].type, int(values[i].size()), values[i].data()});
    RkAlgoValue roi{};
    roi.type = RKALGO_ROI;
    roi.shapeCount = int(algoShapes.size());
    roi.shapes = algoShapes.data();
    return rkhost::algo::roiMask(size, roi);
}

// Presses, moves and releases on the plot from one grey value to another.
void dragLine(rk::HistogramPlot* plot, double fromValue, double toValue)
{
    const int y = int(plot->plotArea().center().y());
    const QPoint from(int(std::lround(plot->xOfValue(fromValue))), y);
    const QPoint to(int(std::lround(plot->xOfValue(toValue))), y);
    QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, plot->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace

class TestHistogramTuning : public QObject {
    Q_OBJECT
private slots:
    void roiMaskIsTheHostsRule_data();
    void roiMaskIsTheHostsRule();
    void roiOnlyCountsAgainstCalcHist();
    void sixteenBitOverItsRange();
    void dragGivesThresholdOverlay_data();
    void dragGivesThresholdOverlay();
    void rangeOfTwoParametersAndApply();
    void overlayAboveImageLeavesPixels();
};

void TestHistogramTuning::roiMaskIsTheHostsRule_data()
{
    QTest::addColumn<QList<RoiShape>>("shapes");
    QTest::newRow("rectangle") << QList<RoiShape>{shape(0, {50, 40, 31, 20})};
    QTest::newRow("circle") << QList<RoiShape>{shape(1, {80, 60, 25.6f})};
    QTest::newRow("ellipse") << QList<RoiShape>{shape(2, {80, 60, 40, 15})};
    QTest::newRow("rotated rectangle") << QList<RoiShape>{shape(3, {80, 60, 60, 20, 33})};
    QTest::newRow("ring") << QList<RoiShape>{shape(4, {80, 60, 12, 30})};
    QTest::newRow("polygon") << QList<RoiShape>{shape(5, {10, 10, 120, 20, 60, 100, 15, 90})};
    QTest::newRow("union of two") << QList<RoiShape>{shape(0, {20, 20, 20, 20}), shape(1, {100, 80, 15})};
    QTest::newRow("bad neighbour dropped alone") << QList<RoiShape>{shape(5, {1, 2, 3, 4, 5}), shape(1, {100, 80, 15})};
}

void TestHistogramTuning::roiMaskIsTheHostsRule()
{
    QFETCH(QList<RoiShape>, shapes);
    const cv::Size size(160, 120);
    const cv::Mat ours = rk::roiShapesMask(shapes, size);
    const cv::Mat host = hostRuleMask(shapes, size);
    QVERIFY(cv::countNonZero(ours) > 0);
    QCOMPARE(cv::countNonZero(ours != host), 0);
}

void TestHistogramTuning::roiOnlyCountsAgainstCalcHist()
{
    rk::CDsgHistogramWnd wnd;
    const cv::Mat image = gradientImage();
    wnd.setImage(image);
    QVERIFY(!wnd.roiOnlyBox()->isEnabled()); // no ROI yet
    const QList<RoiShape> ring{shape(4, {80, 60, 12, 30})};
    wnd.setRoiShapes(ring);
    QVERIFY(wnd.roiOnlyBox()->isEnabled());
    const double all = wnd.histogram().pixels;
    wnd.roiOnlyBox()->click();
    const cv::Mat mask = hostRuleMask(ring, image.size());
    cv::Mat expected;
    const int channel = 0, bins = 256;
    const float span[] = {0, 256};
    const float* ranges[] = {span};
    cv::calcHist(&image, 1, &channel, mask, expected, 1, &bins, ranges);
    QCOMPARE(wnd.histogram().pixels, double(cv::countNonZero(mask)));
    QVERIFY(wnd.histogram().pixels < all);
    for (int i = 0; i < bins; ++i)
        QCOMPARE(wnd.histogram().channels[0].counts[size_t(i)], double(expected.at<float>(i)));
    // Off again: the whole image.
    wnd.roiOnlyBox()->click();
    QCOMPARE(wnd.histogram().pixels, all);
}

void TestHistogramTuning::sixteenBitOverItsRange()
{
    // A 12-bit camera's values 1000..4095 spread over all 256 bins (13 values each).
    cv::Mat image(10, 400, CV_16UC1);
    for (int x = 0; x < image.cols; ++x)
        image.col(x).setTo(cv::Scalar(1000 + x * 3095 / 399));
    const rk::Histogram h = rk::computeHistogram(image);
    QCOMPARE(h.lowValue, 1000);
    QCOMPARE(h.binWidth, 13);
    QCOMPARE(h.channels[0].minimum, 1000);
    QVERIFY(h.channels[0].maximum > 4095 - 13 && h.channels[0].maximum <= 4095);
    QVERIFY(h.channels[0].counts[0] > 0 && h.channels[0].counts[size_t(h.binAt(4095))] > 0);
    QCOMPARE(h.pixels, double(image.total()));
}

void TestHistogramTuning::dragGivesThresholdOverlay_data()
{
    QTest::addColumn<bool>("roiOnly");
    QTest::addColumn<bool>("above");
    QTest::newRow("above, whole image") << false << true;
    QTest::newRow("below, whole image") << false << false;
    QTest::newRow("above, in ROI") << true << true;
}

void TestHistogramTuning::dragGivesThresholdOverlay()
{
    QFETCH(bool, roiOnly);
    QFETCH(bool, above);
    rk::CDsgHistogramWnd wnd;
    wnd.resize(640, 360);
    wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wnd));
    const cv::Mat image = gradientImage();
    const QList<RoiShape> roi{shape(3, {80, 60, 90, 40, 20})};
    wnd.setImage(image);
    wnd.setRoiShapes(roi);
    wnd.setThresholdChoices({{7, QStringLiteral("threshold"), true, 100}, {8, QStringLiteral("minArea"), true, 5}});
    if (roiOnly)
        wnd.roiOnlyBox()->click();
    wnd.sideBox()->setCurrentIndex(above ? 0 : 1);
    QSignalSpy overlays(&wnd, &rk::CDsgHistogramWnd::overlayChanged);
    wnd.thresholdBox()->setCurrentIndex(1);
    emit wnd.thresholdBox()->activated(1);
    QCOMPARE(wnd.plot()->thresholds(), (QVector<double>{100}));
    QCOMPARE(overlays.count(), 0); // nothing shows before the line is dragged

    dragLine(wnd.plot(), 100, 150);
    QVERIFY(overlays.count() >= 1);
    const cv::Mat shown = overlays.last().at(0).value<cv::Mat>();
    const double t = wnd.plot()->thresholds().first();
    QVERIFY2(std::abs(t - 150) <= 2, qPrintable(QString::number(t)));
    QCOMPARE(t, std::round(t)); // an INT parameter takes whole values
    cv::Mat expected;
    cv::threshold(image, expected, t, 255, above ? cv::THRESH_BINARY : cv::THRESH_BINARY_INV);
    if (roiOnly)
        expected &= hostRuleMask(roi, image.size());
    QCOMPARE(cv::countNonZero(shown), cv::countNonZero(expected));
    QCOMPARE(cv::countNonZero(shown != expected), 0);

    // Hiding the window takes the overlay away.
    wnd.hide();
    QVERIFY(overlays.last().at(0).value<cv::Mat>().empty());
}

void TestHistogramTuning::rangeOfTwoParametersAndApply()
{
    rk::CDsgHistogramWnd wnd;
    wnd.resize(640, 360);
    wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wnd));
    const cv::Mat image = gradientImage();
    wnd.setImage(image);
    wnd.setThresholdChoices({{1, QStringLiteral("low"), true, 60}, {2, QStringLiteral("high"), false, 200.5}});
    wnd.rangeBox()->click();
    wnd.thresholdBox()->setCurrentIndex(1);
    wnd.thresholdHighBox()->setCurrentIndex(2);
    emit wnd.thresholdHighBox()->activated(2);
    QCOMPARE(wnd.plot()->thresholds(), (QVector<double>{60, 200.5}));
    QSignalSpy overlays(&wnd, &rk::CDsgHistogramWnd::overlayChanged);
    dragLine(wnd.plot(), 60, 90);
    const QVector<double> lines = wnd.plot()->thresholds();
    cv::Mat expected;
    cv::inRange(image, cv::Scalar(std::ceil(lines[0])), cv::Scalar(std::floor(lines[1])), expected);
    QCOMPARE(cv::countNonZero(overlays.last().at(0).value<cv::Mat>()), cv::countNonZero(expected));

    QSignalSpy applied(&wnd, &rk::CDsgHistogramWnd::applyRequested);
    QTest::mouseClick(wnd.applyButton(), Qt::LeftButton);
    QCOMPARE(applied.count(), 1);
    const auto values = applied.first().at(0).value<QList<QPair<int, double>>>();
    QCOMPARE(values.size(), 2);
    QCOMPARE(values[0].first, 1);
    QCOMPARE(values[0].second, lines[0]);
    QCOMPARE(values[1], qMakePair(2, 200.5));

    // No choice: no lines, "应用" off, the overlay gone.
    wnd.thresholdBox()->setCurrentIndex(0);
    emit wnd.thresholdBox()->activated(0);
    QVERIFY(wnd.plot()->thresholds().isEmpty());
    QVERIFY(!wnd.applyButton()->isEnabled());
    QVERIFY(overlays.last().at(0).value<cv::Mat>().empty());
}

void TestHistogramTuning::overlayAboveImageLeavesPixels()
{
    QWidget holder;
    rkImgViewer viewer(&holder);
    viewer.resize(320, 240);
    const cv::Mat image = gradientImage();
    QVERIFY(showMatInViewer(image, &viewer));
    const QImage before = viewer.pixmapItem->pixmap().toImage();
    auto* overlay = new rk::MaskOverlayItem;
    QVERIFY(rk::placeOnImage(&viewer, overlay));
    cv::Mat mask;
    cv::threshold(image, mask, 128, 255, cv::THRESH_BINARY);
    overlay->setMask(mask, QColor(255, 0, 0, 120));
    QCOMPARE(overlay->shownPixels(), cv::countNonZero(mask));
    const QRectF imageRect(viewer.pixmapItem->offset(), viewer.pixmapItem->pixmap().size());
    QCOMPARE(overlay->mapRectToScene(overlay->boundingRect()), viewer.pixmapItem->mapRectToScene(imageRect));
    QCOMPARE(viewer.pixmapItem->pixmap().toImage(), before);

    // Drawn: over a masked pixel the view turns red, elsewhere it stays the image's grey, at the
    // fitted zoom and zoomed in.
    holder.resize(320, 240);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));
    cv::Mat leftHalf(image.size(), CV_8UC1, cv::Scalar(0));
    leftHalf.colRange(0, 80).setTo(cv::Scalar(255));
    overlay->setMask(leftHalf, QColor(255, 0, 0, 200));
    for (double zoom : {1.0, 3.0}) {
        viewer.zoomTo(viewer.transform().m11() * zoom);
        viewer.centerOn(viewer.pixmapItem->mapToScene(QPointF(0, 0)));
        const QImage shot = viewer.viewport()->grab().toImage();
        const QPoint masked = viewer.mapFromScene(viewer.pixmapItem->mapToScene(QPointF(-5, 0)));
        const QPoint clear = viewer.mapFromScene(viewer.pixmapItem->mapToScene(QPointF(5, 0)));
        const QColor m = shot.pixelColor(masked), c = shot.pixelColor(clear);
        QVERIFY2(m.red() > m.green() + 100, qPrintable(QString("%1,%2,%3").arg(m.red()).arg(m.green()).arg(m.blue())));
        QVERIFY2(std::abs(c.red() - c.green()) < 10,
                 qPrintable(QString("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue())));
    }

    overlay->setMask(cv::Mat(), QColor());
    QCOMPARE(overlay->shownPixels(), 0);
    QVERIFY(overlay->boundingRect().isEmpty());
}

QTEST_MAIN(TestHistogramTuning)
#include "test_histogramtuning.moc"
