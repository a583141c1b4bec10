// SPDX-License-Identifier: Apache-2.0
// The measuring tools of the main window: "线剖面" in the top row turns the line profile on, a
// drag on the input image measures, the window follows the task's image, and closing the window
// or turning the action off removes the line.
#include "imaging/dsghistogramwnd.h"
#include "imaging/dsglineprofilewnd.h"
#include "imaging/histogramplot.h"
#include "imaging/lineprofiletool.h"
#include "imaging/maskoverlayitem.h"
#include "imaging/rkimgviewer.h"
#include "imaging/roioutlineitem.h"
#include "mainframe/parampanel.h"
#include "mainframe/tuningtools.h"
#include "support/viewer_events.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsPixmapItem>
#include <QLabel>
#include <QPushButton>

#include <QToolButton>
#include <opencv2/imgproc.hpp>

namespace ev = rktest::viewerevents;

namespace {

cv::Mat stepImage(int edgeColumn)
{
    cv::Mat image(100, 200, CV_8UC1, cv::Scalar(30));
    image.colRange(edgeColumn, 200).setTo(cv::Scalar(200));
    return image;
}

QPoint viewportPointOfPixel(const rkImgViewer* viewer, QPointF pixel)
{
    const QPointF item =
        pixel + QPointF(-viewer->imageSize.width() / 2.0 + 0.5, -viewer->imageSize.height() / 2.0 + 0.5);
    return viewer->mapFromScene(viewer->pixmapItem->mapToScene(item));
}

} // namespace

class TestMainFrameTools : public QObject {
    Q_OBJECT
private slots:
    void lineProfileFollowsTheTaskImage();
    void roiOutlinesOfTheSelectedAlgorithm();
    void histogramThresholdOverlayAndApply();
};

void TestMainFrameTools::lineProfileFollowsTheTaskImage()
{
    FrameFixture f;
    f.taskA->info.workingImage = stepImage(80);
    f.taskB->info.workingImage = stepImage(120);
    QVERIFY(f.open());
    QVERIFY(f.clickTask(f.taskA));
    rkImgViewer* input = f.ui()->gv_input;
    QVERIFY(input->pixmapItem);

    auto* button = f.window->findChild<QToolButton*>(QStringLiteral("toolButton_lineProfile"));
    QVERIFY(button);
    QAction* action = f.ui()->actionLineProfile;
    QVERIFY(action->isCheckable());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(action->isChecked());
    rk::TuningTools* tools = Access::tuningTools(*f.window);
    rk::CDsgLineProfileWnd* wnd = tools->lineProfileWindow();
    QVERIFY(wnd && wnd->isVisible());
    QCOMPARE(wnd->windowTitle(), QStringLiteral("线剖面"));

    const QPoint from = viewportPointOfPixel(input, {20, 50});
    const QPoint to = viewportPointOfPixel(input, {180, 50});
    ev::mousePress(input, from);
    ev::mouseMove(input, to, Qt::LeftButton);
    ev::mouseRelease(input, to);
    const rk::LineProfile first = tools->lineProfile()->profile();
    QVERIFY(first.rising.found);
    QVERIFY2(std::abs(first.rising.point.x() - 79.5) < 1, qPrintable(QString::number(first.rising.point.x())));
    QCOMPARE(wnd->summaryLabel()->text(), rk::profileSummaryText(first));

    // Another task's image: the same line now measures the edge at column 120.
    QVERIFY(f.clickTask(f.taskB));
    const rk::LineProfile second = tools->lineProfile()->profile();
    QVERIFY(std::abs(second.rising.point.x() - 119.5) < 1);
    QCOMPARE(wnd->risingLabel()->text(), rk::edgeText(QStringLiteral("上升沿"), second.rising));
    QVERIFY(tools->lineProfile()->item());

    // Closing the window turns the tool off and removes the line from the image.
    wnd->close();
    QVERIFY(!action->isChecked());
    QVERIFY(!tools->lineProfile()->isActive());
    QVERIFY(!tools->lineProfile()->item());
    QCOMPARE(input->pixmapItem->childItems().size(), 0);
    // Off, a drag pans the image again.
    const QPointF before = input->pixmapItem->pos();
    ev::mousePress(input, from);
    ev::mouseMove(input, to, Qt::LeftButton);
    ev::mouseRelease(input, to);
    QVERIFY(input->pixmapItem->pos() != before);
}

void TestMainFrameTools::roiOutlinesOfTheSelectedAlgorithm()
{
    FrameFixture f;
    f.taskA->info.workingImage = stepImage(80);
    rktest::TestAlgorithm* withRois = f.taskA->addAlgorithm(1, QStringLiteral("blobs"), 2);
    RK_DETECTOR_ROI_DATA rois;
    RoiShape rect;
    rect.type = 0;
    rect.values = {50, 40, 20, 10};
    RoiShape ring;
    ring.type = 4;
    ring.values = {120, 50, 5, 15};
    RoiShape oddPolygon; // does not fit: never drawn
    oddPolygon.type = 5;
    oddPolygon.values = {1, 2, 3, 4, 5};
    rois.groups = {{rect}, {ring, oddPolygon}};
    ParamInfo* roiParam = withRois->addInput(1, QStringLiteral("roi"), ROI, QVariant::fromValue(rois));
    withRois->addInput(2, QStringLiteral("threshold"), INT, 128);
    f.taskA->addAlgorithm(2, QStringLiteral("plain"))->addInput(1, QStringLiteral("threshold"), INT, 10);
    QVERIFY(f.open());
    QVERIFY(f.clickTask(f.taskA));
    rk::TuningTools* tools = Access::tuningTools(*f.window);
    f.clickAlgorithm(1);
    QVERIFY(!tools->roiOutline());

    f.clickAlgorithm(0);
    QVERIFY(tools->roiOutline());
    QCOMPARE(tools->roiOutline()->shownShapes(), 2);
    QCOMPARE(tools->roiOutline()->parentItem(), static_cast<QGraphicsItem*>(f.ui()->gv_input->pixmapItem));
    QVERIFY(f.ui()->gv_output->scene()->items().isEmpty() || !f.ui()->gv_output->pixmapItem ||
            f.ui()->gv_output->pixmapItem->childItems().isEmpty());

    // Another algorithm without ROIs: no outline; back: the outline again.
    f.clickAlgorithm(1);
    QVERIFY(!tools->roiOutline());
    f.clickAlgorithm(0);
    QVERIFY(tools->roiOutline());

    // An edit of the ROI value shows at once (as an accepted edit in the parameter dialog does).
    rois.groups = {{rect}};
    roiParam->value = QVariant::fromValue(rois);
    emit Access::paramPanelOf(*f.window)->sgParamEditAccepted();
    QCOMPARE(tools->roiOutline()->shownShapes(), 1);
}

void TestMainFrameTools::histogramThresholdOverlayAndApply()
{
    FrameFixture f;
    cv::Mat image(100, 200, CV_8UC1);
    for (int x = 0; x < image.cols; ++x)
        image.col(x).setTo(cv::Scalar(x));
    f.taskA->info.workingImage = image;
    rktest::TestAlgorithm* algorithm = f.taskA->addAlgorithm(1, QStringLiteral("blobs"), 1);
    RK_DETECTOR_ROI_DATA rois;
    RoiShape rect;
    rect.type = 0;
    rect.values = {100, 50, 100, 40};
    rois.groups = {{rect}};
    algorithm->addInput(1, QStringLiteral("roi"), ROI, QVariant::fromValue(rois));
    ParamInfo* threshold = algorithm->addInput(2, QStringLiteral("threshold"), INT, 60);
    ParamInfo* locked = algorithm->addInput(3, QStringLiteral("fixed"), DOUBLE, 1.5);
    locked->locked = true;
    QVERIFY(f.open());
    QVERIFY(f.clickTask(f.taskA));
    f.clickAlgorithm(0);
    QTest::mouseClick(f.ui()->toolButton_histogram, Qt::LeftButton);
    rk::CDsgHistogramWnd* wnd = f.window->findChild<rk::CDsgHistogramWnd*>();
    QVERIFY(wnd && wnd->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(wnd));
    // The one unlocked number is offered; the ROI makes "仅 ROI" available.
    QCOMPARE(wnd->thresholdBox()->count(), 2);
    QCOMPARE(wnd->thresholdBox()->itemText(1), QStringLiteral("threshold"));
    QVERIFY(wnd->roiOnlyBox()->isEnabled());

    wnd->thresholdBox()->setCurrentIndex(1);
    emit wnd->thresholdBox()->activated(1);
    wnd->roiOnlyBox()->click();
    rk::HistogramPlot* plot = wnd->plot();
    const int y = int(plot->plotArea().center().y());
    const QPoint from(int(plot->xOfValue(60)), y), to(int(plot->xOfValue(120)), y);
    QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, plot->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, to);
    const double t = plot->thresholds().first();
    rk::TuningTools* tools = Access::tuningTools(*f.window);
    QVERIFY(tools->thresholdOverlay());
    // Columns above the threshold inside the 100 x 40 ROI (columns 50..150, rows 30..70).
    cv::Mat expected;
    cv::threshold(image, expected, t, 255, cv::THRESH_BINARY);
    cv::Mat roiMask(image.size(), CV_8UC1, cv::Scalar(0));
    cv::rectangle(roiMask, cv::Point(50, 30), cv::Point(150, 70), cv::Scalar(255), cv::FILLED);
    QCOMPARE(tools->thresholdOverlay()->shownPixels(), cv::countNonZero(expected & roiMask));
    QCOMPARE(tools->thresholdOverlay()->parentItem(), static_cast<QGraphicsItem*>(f.ui()->gv_input->pixmapItem));
    QCOMPARE(threshold->value.toInt(), 60); // nothing written while dragging

    // "应用" writes the record as an accepted edit does: the table shows it, auto run runs.
    QTest::mouseClick(f.ui()->toolButton_autoRun, Qt::LeftButton);
    const int runsBefore = algorithm->runCalls;
    QTest::mouseClick(wnd->applyButton(), Qt::LeftButton);
    QCOMPARE(threshold->value.toInt(), int(t));
    QVERIFY(algorithm->runCalls > runsBefore);
    bool shown = false;
    for (int row = 0; row < f.paramTable()->rowCount(); ++row)
        shown |= f.rowTexts(f.paramTable(), row).contains(QString::number(int(t)));
    QVERIFY(shown);
    QCOMPARE(locked->value.toDouble(), 1.5);

    // Closing the window removes the overlay.
    wnd->close();
    QVERIFY(!tools->thresholdOverlay());
}

QTEST_MAIN(TestMainFrameTools)
#include "test_mainframe_tools.moc"
