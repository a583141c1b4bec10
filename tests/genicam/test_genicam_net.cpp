// The GenICam path over the real network stack, on loopback only: the GigE Vision simulator
// found by `designer-host cameras`, 100 frames streamed into the real designer's window, the
// simulator killed mid-stream (one report, nothing more delivered, the GUI never blocked) and
// started again (the camera reopens and frames flow once more).
#include "host/cameras.h"
#include "host/designerhost.h"
#include "host/workspace.h"
#include "plugin/rkdesigner.h"
#include "tests/genicam/fakecamera.h"
#include "tests/genicam/simulator.h"
#include "tests/support/widgets.h"

#include <QtTest>

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLibrary>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

using namespace rkhost;
using rktest::child;
using rktest::kSimulatorId;

namespace {

constexpr int kStationId = 1;
constexpr double kStreamFps = 30;
constexpr int kFrames = 100;
constexpr int kStreamWaitMs = 30000;
constexpr int kDisconnectWaitMs = 30000;
constexpr int kQuietMs = 1500;     // after a disconnect nothing may arrive in this time
constexpr int kGuiTickMs = 20;
constexpr int kGuiHangMs = 5000;   // a gap this long between GUI timer ticks is a hang

} // namespace

// Counts, on the GUI thread, the frames the designer's window was sent.
class ShownFrames : public QObject {
    Q_OBJECT
public:
    int count = 0;
public Q_SLOTS:
    void onFrame(QImage) { ++count; }
};

class TestGenicamNetwork : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    rktest::Simulator simulator;
    rktest::Warnings warnings;
    QLibrary library{QStringLiteral(RKDESIGNER_LIBRARY)};
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<CameraManager> cameras;
    std::unique_ptr<DesignerHost> host;
    IDetectorUI* designer = nullptr;
    RkDesignerDestroyInstanceFn destroyInstance = nullptr;
    QWidget* window = nullptr;
    ShownFrames shown;

    long long delivered() { return cameras->camera(kStationId)->counts().delivered; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(simulator.start(dir.filePath("simulator.log")));
    }

    void camerasCommandListsTheSimulator()
    {
        // The simulator needs a moment to bind its port; discovery is asked again until then.
        QString out;
        QElapsedTimer waited;
        waited.start();
        while (!out.contains(kSimulatorId) && waited.elapsed() < kStreamWaitMs) {
            QProcess p;
            p.start(QStringLiteral(RK_HOST_PROGRAM), {"cameras"});
            QVERIFY(p.waitForFinished(kStreamWaitMs));
            QCOMPARE(p.exitCode(), 0);
            out = QString::fromUtf8(p.readAllStandardOutput());
        }
        QVERIFY2(out.contains(QStringLiteral("genicam\t%1\tAravis\tFake\tGV01\tGigEVision").arg(kSimulatorId)),
                 qPrintable(out));
    }

    void framesStreamIntoTheDesigner()
    {
        workspace = std::make_unique<Workspace>(dir.path(), QStringList());
        HostSolution* solution = workspace->addSolution(0, QStringLiteral("GenICam"));
        solution->addTask(0, kStationId, QStringLiteral("live"));
        QVERIFY(workspace->SetRunSolution(solution->GetId()));
        GenicamSettings settings;
        settings.deviceId = kSimulatorId;
        workspace->setGenicamCamera(kStationId, settings);
        cameras = std::make_unique<CameraManager>(
            rktest::genicamOptions(kStationId, workspace->genicamCameras().value(kStationId), kStreamFps, &warnings));
        host = std::make_unique<DesignerHost>(workspace.get(), cameras.get());

        QVERIFY2(library.load(), qPrintable(library.errorString()));
        auto newInstance = reinterpret_cast<RkDesignerNewInstanceFn>(library.resolve(RKDESIGNER_NEW_INSTANCE_SYMBOL));
        destroyInstance =
            reinterpret_cast<RkDesignerDestroyInstanceFn>(library.resolve(RKDESIGNER_DESTROY_INSTANCE_SYMBOL));
        QVERIFY(newInstance && destroyInstance);
        QVERIFY(newInstance(&designer, host.get(), nullptr));
        QVERIFY(designer->ShowDesigner());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("MainFrame"))
                window = w;
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        QVERIFY(connect(window, SIGNAL(sgShowCameraImage(QImage)), &shown, SLOT(onFrame(QImage)), Qt::QueuedConnection));

        auto* tree = child<QTreeWidget>(window, "treeWidget");
        tree->expandAll();
        const auto found = tree->findItems("live", Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
        QVERIFY(!cameras->camera(kStationId)->simulated());

        child<QPushButton>(window, "pushButton_8")->click(); // "拍摄": a stream at the host's rate
        QTRY_VERIFY_WITH_TIMEOUT(shown.count >= kFrames, kStreamWaitMs);
        auto* input = child<QGraphicsView>(window, "gv_input");
        QSize pixmapSize;
        for (QGraphicsItem* item : input->scene()->items())
            if (auto* pixmap = qgraphicsitem_cast<QGraphicsPixmapItem*>(item))
                pixmapSize = pixmap->pixmap().size();
        QCOMPARE(pixmapSize, QSize(512, 512)); // the simulator's frame
        const FrameCounts c = cameras->camera(kStationId)->counts();
        QVERIFY(c.delivered >= kFrames);
        QCOMPARE(c.incomplete, 0LL);
        QCOMPARE(c.lost, 0LL);
        QCOMPARE(warnings.joined(), QString());
    }

    void disconnectIsReportedOnceAndDeliversNothing()
    {
        QVERIFY(cameras);
        QVERIFY(delivered() > 0);
        QElapsedTimer sinceTick;
        sinceTick.start();
        qint64 longestGap = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, sinceTick.restart());
        });
        tick.start(kGuiTickMs);

        simulator.stop();
        QTRY_VERIFY_WITH_TIMEOUT(warnings.count("disconnected") == 1, kDisconnectWaitMs);
        const QString text = warnings.joined();
        QVERIFY2(text.contains(kSimulatorId) && text.contains("station 1"), qPrintable(text));
        const long long atReport = delivered();
        const int shownAtReport = shown.count;
        QTest::qWait(kQuietMs);
        QCOMPARE(delivered(), atReport);
        QCOMPARE(shown.count, shownAtReport);
        QCOMPARE(warnings.count("disconnected"), 1);
        tick.stop();
        QVERIFY2(longestGap < kGuiHangMs, qPrintable(QString("GUI thread blocked for %1 ms").arg(longestGap)));
    }

    void cameraReopensWhenTheSimulatorReturns()
    {
        QVERIFY(cameras);
        const long long before = delivered();
        const int shownBefore = shown.count;
        QVERIFY(simulator.start(dir.filePath("simulator.log")));
        QTRY_VERIFY_WITH_TIMEOUT(warnings.count("reopened") == 1, kDisconnectWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(delivered() >= before + 10, kStreamWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(shown.count >= shownBefore + 10, kStreamWaitMs);
        QCOMPARE(warnings.count("disconnected"), 1);
    }

    void cleanupTestCase()
    {
        if (cameras)
            cameras->shutdown(); // no frame reaches the designer once it is gone
        if (designer)
            destroyInstance(designer);
        host.reset();
        cameras.reset();
        workspace.reset();
        simulator.stop();
    }
};

QTEST_MAIN(TestGenicamNetwork)
#include "test_genicam_net.moc"
