// SPDX-License-Identifier: Apache-2.0
// The GenICam path over the real network stack, on loopback only: the GigE Vision simulator
// found by `designer-host cameras`, 100 frames streamed into the real designer's window, the
// simulator killed mid-stream (one report, nothing more delivered, the GUI never blocked) and
// started again (the camera reopens and frames flow once more). Without a network namespace
// (RK_GENICAM_ADDRESS set) the camera is opened by its address and nothing is broadcast.
#include "designersession.h"
#include "fakecamera.h"
#include "simulator.h"
#include "support/widgets.h"

#include <QtTest>

#include <QElapsedTimer>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QProcess>
#include <QTemporaryDir>

#include <arv.h>

using namespace rkhost;
using rktest::child;
using rktest::kSimulatorId;

namespace {

constexpr int kStationId = 1;
constexpr double kStreamFps = 30;
constexpr int kFrames = 100;
constexpr int kStreamWaitMs = 30000;
constexpr int kDisconnectWaitMs = 30000;
constexpr int kQuietMs = 1500; // after a disconnect nothing may arrive in this time
constexpr int kGuiTickMs = 20;
constexpr int kGuiHangMs = 5000; // a gap this long between GUI timer ticks is a hang

// The address to open the camera by on the host's loopback; empty inside the namespace.
QString cameraAddress() { return qEnvironmentVariable("RK_GENICAM_ADDRESS"); }

// The name the host is given for the simulator: its device id, or its address.
QString deviceName() { return cameraAddress().isEmpty() ? QString::fromLatin1(kSimulatorId) : cameraAddress(); }

// Whether a GigE Vision camera answers at the address within the time, asked by address only.
bool answersAt(const QString& address, int waitMs)
{
    QElapsedTimer waited;
    waited.start();
    do {
        if (ArvCamera* camera = arv_camera_new(address.toUtf8().constData(), nullptr)) {
            g_object_unref(camera);
            return true;
        }
        QTest::qWait(100);
    } while (waited.elapsed() < waitMs);
    return false;
}

} // namespace

class TestGenicamNetwork : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    rktest::Simulator simulator;
    rktest::Warnings warnings;
    rktest::DesignerSession session;

    long long delivered() { return session.camera()->counts().delivered; }
    int shown() const { return session.shown.count; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(simulator.start(dir.filePath("simulator.log")));
    }

    void camerasCommandListsTheSimulator()
    {
        if (!cameraAddress().isEmpty()) {
            // The simulator needs a moment to bind its port; it is asked by its address until then.
            QVERIFY2(answersAt(cameraAddress(), kStreamWaitMs), qPrintable(cameraAddress()));
            QSKIP("no network namespace: listing cameras broadcasts a discovery beyond this machine");
        }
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
        GenicamSettings settings;
        settings.deviceId = deviceName();
        QString error;
        QVERIFY2(session.open(RKDESIGNER_LIBRARY, dir.path(),
                              rktest::genicamOptions(kStationId, settings, kStreamFps, &warnings), &error),
                 qPrintable(error));
        QVERIFY(!session.camera()->simulated());
        QTRY_VERIFY_WITH_TIMEOUT(shown() >= kFrames, kStreamWaitMs);
        auto* input = child<QGraphicsView>(session.window, "gv_input");
        QSize pixmapSize;
        for (QGraphicsItem* item : input->scene()->items())
            if (auto* pixmap = qgraphicsitem_cast<QGraphicsPixmapItem*>(item))
                pixmapSize = pixmap->pixmap().size();
        QCOMPARE(pixmapSize, QSize(512, 512)); // the simulator's frame
        // ... which is also the task's working image, grey as the camera sends it.
        const cv::Mat working = session.workspace->GetRunSolution()->FindTask("live")->GetInfo()->workingImage;
        QCOMPARE(working.cols, 512);
        QCOMPARE(working.rows, 512);
        QCOMPARE(working.type(), CV_8UC1);
        const FrameCounts c = session.camera()->counts();
        QVERIFY(c.delivered >= kFrames);
        QCOMPARE(c.incomplete, 0LL);
        QCOMPARE(c.lost, 0LL);
        QCOMPARE(warnings.joined(), QString());
    }

    void disconnectIsReportedOnceAndDeliversNothing()
    {
        QVERIFY(session.camera());
        QVERIFY(delivered() > 0);
        QElapsedTimer sinceTick;
        sinceTick.start();
        qint64 longestGap = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
        tick.start(kGuiTickMs);

        simulator.stop();
        QTRY_VERIFY_WITH_TIMEOUT(warnings.count("disconnected") == 1, kDisconnectWaitMs);
        const QString text = warnings.joined();
        QVERIFY2(text.contains(deviceName()) && text.contains("station 1"), qPrintable(text));
        const long long atReport = delivered();
        const int shownAtReport = shown();
        QTest::qWait(kQuietMs);
        QCOMPARE(delivered(), atReport);
        QCOMPARE(shown(), shownAtReport);
        QCOMPARE(warnings.count("disconnected"), 1);
        tick.stop();
        QVERIFY2(longestGap < kGuiHangMs, qPrintable(QString("GUI thread blocked for %1 ms").arg(longestGap)));
    }

    void cameraReopensWhenTheSimulatorReturns()
    {
        QVERIFY(session.camera());
        const long long before = delivered();
        const int shownBefore = shown();
        QVERIFY(simulator.start(dir.filePath("simulator.log")));
        QTRY_VERIFY_WITH_TIMEOUT(warnings.count("reopened") == 1, kDisconnectWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(delivered() >= before + 10, kStreamWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(shown() >= shownBefore + 10, kStreamWaitMs);
        QCOMPARE(warnings.count("disconnected"), 1);
    }

    void cleanupTestCase()
    {
        session.close();
        simulator.stop();
    }
};

QTEST_MAIN(TestGenicamNetwork)
#include "test_genicam_net.moc"
