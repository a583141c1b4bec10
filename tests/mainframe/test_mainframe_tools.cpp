// SPDX-License-Identifier: Apache-2.0
// The measuring tools of the main window: "线剖面" in the top row turns the line profile on, a
// drag on the input image measures, the window follows the task's image, and closing the window
// or turning the action off removes the line.
#include "imaging/dsglineprofilewnd.h"
#include "imaging/lineprofiletool.h"
#include "imaging/rkimgviewer.h"
#include "imaging/roioutlineitem.h"
#include "mainframe/parampanel.h"
#include "mainframe/tuningtools.h"
#include "support/viewer_events.h"
#include "windowfixture.h"

#include <QGraphicsPixmapItem>
#include <QLabel>
#include <QToolButton>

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

QTEST_MAIN(TestMainFrameTools)
#include "test_mainframe_tools.moc"
