// SPDX-License-Identifier: Apache-2.0
// The live tuning panel without the main window: when it asks for a run, what holds it back,
// and the frame-rate text that goes with a camera feed.
#include "panelfixture.h"

#include "imaging/camerafeed.h"
#include "imaging/rkimgviewer.h"
#include "mainframe/livepanel.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>

namespace {

// The panel fixture with the parts of a window that live tuning needs.
struct LiveFixture : PanelFixture {
    QAction* autoRunAction = new QAction(&window);
    QAction* histogramAction = new QAction(&window);
    QStatusBar* statusBar = new QStatusBar(&window);
    rkImgViewer* input = new rkImgViewer(&window);
    rktest::TestCamera camera;
    rk::CameraFeed feed{&window};
    rk::LivePanel live{{autoRunAction, histogramAction, statusBar, input, &window}, context, algorithms, feed};
    int runRequests = 0;

    LiveFixture()
    {
        autoRunAction->setCheckable(true);
        QObject::connect(&live, &rk::LivePanel::sgRunRequested, &window, [this] { ++runRequests; });
    }
    QLabel* label(const char* name) const { return window.findChild<QLabel*>(QLatin1String(name)); }
};

} // namespace

class TestLivePanel : public QObject {
    Q_OBJECT
private slots:
    void asksForARun_data();
    void asksForARun();
    void rowChangeAsksOnce();
    void frameRateTextEndsWithTheStream();
};

void TestLivePanel::asksForARun_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("asks");
    QTest::newRow("everything there") << "" << true;
    QTest::newRow("auto run off") << "off" << false;
    QTest::newRow("held back") << "held" << false;
    QTest::newRow("a run going on") << "running" << false;
    QTest::newRow("blocked by a validation run") << "blocked" << false;
    QTest::newRow("no task") << "task" << false;
    QTest::newRow("no working image") << "image" << false;
    QTest::newRow("no algorithm row") << "row" << false;
}

void TestLivePanel::asksForARun()
{
    QFETCH(QString, condition);
    QFETCH(bool, asks);
    LiveFixture f;
    QVERIFY(f.open(0));
    f.task.info.workingImage = cv::Mat(4, 4, CV_8UC1, cv::Scalar(9));
    f.autoRunAction->setChecked(condition != QLatin1String("off"));
    f.runRequests = 0;
    if (condition == QLatin1String("task"))
        f.context.currentTask = nullptr;
    if (condition == QLatin1String("image"))
        f.task.info.workingImage = cv::Mat();
    if (condition == QLatin1String("row"))
        f.algorithms.clear();
    f.live.setAutoRunBlocked(condition == QLatin1String("blocked"));
    bool asked = false;
    if (condition == QLatin1String("held")) {
        const QScopedValueRollback<bool> hold = f.live.holdAutoRun();
        asked = f.live.autoRun();
    } else if (condition == QLatin1String("running")) {
        const QScopedValueRollback<bool> run = f.live.runGoingOn();
        asked = f.live.autoRun();
    } else {
        asked = f.live.autoRun();
    }
    QCOMPARE(asked, asks);
    QCOMPARE(f.runRequests, asks ? 1 : 0);
    // Whatever held it back ends with its scope.
    if (condition == QLatin1String("held") || condition == QLatin1String("running")) {
        QVERIFY(f.live.autoRun());
        QCOMPARE(f.runRequests, 1);
    }
}

void TestLivePanel::rowChangeAsksOnce()
{
    LiveFixture f;
    QVERIFY(f.open(0));
    f.task.info.workingImage = cv::Mat(4, 4, CV_8UC1, cv::Scalar(9));
    f.autoRunAction->setChecked(true);
    f.runRequests = 0;
    f.algorithmTable->selectRow(1);
    QCOMPARE(f.runRequests, 1);
    // Another cell of the same row is no change of row.
    f.algorithmTable->setCurrentCell(1, 2);
    QCOMPARE(f.runRequests, 1);
    f.algorithmTable->selectRow(0);
    QCOMPARE(f.runRequests, 2);
}

void TestLivePanel::frameRateTextEndsWithTheStream()
{
    LiveFixture f;
    QVERIFY(f.open(0));
    f.task.info.workingImage = cv::Mat(4, 4, CV_8UC1, cv::Scalar(9));
    f.autoRunAction->setChecked(true);
    QLabel* rate = f.label("label_frameRate");
    QVERIFY(rate);
    QVERIFY(f.feed.start(&f.camera, 1));
    // Frames shown live for more than the refresh interval bring the rate text.
    QElapsedTimer clock;
    clock.start();
    while (rate->text().isEmpty() && clock.elapsed() < 5 * rk::FrameRateMeter::kWindowMs) {
        f.live.cameraFrameShown();
        QTest::qWait(20);
    }
    QVERIFY(!rate->text().isEmpty());
    f.live.showRunTime(1500000);
    QCOMPARE(f.label("label_runTime")->text(), QStringLiteral("运行 1.5 ms"));
    f.feed.stop();
    QVERIFY(rate->text().isEmpty());
    QVERIFY(!f.label("label_runTime")->text().isEmpty());
}

QTEST_MAIN(TestLivePanel)
#include "test_livepanel.moc"
