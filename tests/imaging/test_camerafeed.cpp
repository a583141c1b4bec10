// SPDX-License-Identifier: Apache-2.0
// The camera feed on its own: which cameras stream after a station change or a stop, frames of
// stopped cameras, hosts that call back late, and the limits of a feed.
#include "imaging/camerafeed.h"

#include "support/testhost.h"

#include <QSignalSpy>
#include <QtTest>

#include <map>
#include <memory>
#include <thread>

namespace {

int dummyReceiver = 0;

QImage frameOfWidth(int width)
{
    QImage frame(width, 4, QImage::Format_RGB32);
    frame.fill(Qt::gray);
    return frame;
}

// A host camera that keeps calling the first callback it was given, whatever it is told later.
class StickyCamera final : public ICamera {
public:
    bool SetImageCallback(void* receiver_, ImageCallback callback_) override
    {
        ++registrations;
        if (!callback) {
            receiver = receiver_;
            callback = callback_;
        }
        return true;
    }
    void deliver(const QImage& frame) { callback(receiver, frame); }

    void* receiver = nullptr;
    ImageCallback callback = nullptr;
    int registrations = 0;
};

} // namespace

class TestCameraFeed : public QObject {
    Q_OBJECT
private slots:
    void keepStation_data();
    void keepStation();
    void frameOfAStoppedCameraIsDropped();
    void lateCallbacksReachNothing();
    void frameFromWithinRegistration();
    void refusedAndFull();
    void onlyTheNewestFromAThread();
};

void TestCameraFeed::keepStation_data()
{
    QTest::addColumn<QList<int>>("stations"); // one camera per entry, registered for that station
    QTest::addColumn<int>("kept");
    QTest::addColumn<QList<bool>>("streaming");
    QTest::newRow("same station") << QList<int>{1} << 1 << QList<bool>{true};
    QTest::newRow("other station") << QList<int>{1} << 2 << QList<bool>{false};
    QTest::newRow("two stations, keep the second") << QList<int>{1, 2} << 2 << QList<bool>{false, true};
    QTest::newRow("two cameras of one station") << QList<int>{3, 3, 4} << 3 << QList<bool>{true, true, false};
}

void TestCameraFeed::keepStation()
{
    QFETCH(QList<int>, stations);
    QFETCH(int, kept);
    QFETCH(QList<bool>, streaming);
    std::vector<std::unique_ptr<rktest::TestCamera>> cameras;
    rk::CameraFeed feed(&dummyReceiver);
    QSignalSpy running(&feed, &rk::CameraFeed::runningChanged);
    for (int station : stations) {
        cameras.push_back(std::make_unique<rktest::TestCamera>());
        QVERIFY(feed.start(cameras.back().get(), station));
    }
    QCOMPARE(running.count(), 1);
    feed.keepStation(kept);
    for (int i = 0; i < stations.size(); ++i) {
        const ImageCallback callback = cameras[size_t(i)]->callbackOf(&dummyReceiver);
        QVERIFY(callback);
        QCOMPARE(callback != &rk::ignoreCameraFrame, streaming[i]);
        QCOMPARE(cameras[size_t(i)]->nullRegistrations, 0);
    }
    QCOMPARE(feed.isRunning(), streaming.contains(true));
    QCOMPARE(running.count(), streaming.contains(true) ? 1 : 2);
    // A streaming camera's frame is taken; the others reach nothing.
    for (auto& camera : cameras)
        camera->deliver(frameOfWidth(5));
    QCOMPARE(feed.take().has_value(), streaming.contains(true));
    feed.stop();
    QVERIFY(!feed.isRunning());
}

void TestCameraFeed::frameOfAStoppedCameraIsDropped()
{
    rktest::TestCamera camera;
    rk::CameraFeed feed(&dummyReceiver);
    QSignalSpy ready(&feed, &rk::CameraFeed::frameReady);
    QVERIFY(feed.start(&camera, 1));
    camera.deliver(frameOfWidth(7));
    QCOMPARE(ready.count(), 1);
    feed.stop();
    bool stale = false;
    QVERIFY(!feed.take(&stale).has_value());
    QVERIFY(stale);
    QCOMPARE(feed.discarded(), quint64(1));
    // Nothing pending is told apart from a stale frame.
    QVERIFY(!feed.take(&stale).has_value());
    QVERIFY(!stale);
    // Started again, the same camera streams under a new registration.
    QVERIFY(feed.start(&camera, 1));
    camera.deliver(frameOfWidth(9));
    const std::optional<rk::OwnedFrame> frame = feed.take(&stale);
    QVERIFY(frame.has_value());
    QVERIFY(!stale);
    QCOMPARE(frame->mat.cols, 9);
    QCOMPARE(feed.received(), quint64(2));
}

void TestCameraFeed::lateCallbacksReachNothing()
{
    StickyCamera camera;
    {
        rk::CameraFeed feed(&dummyReceiver);
        QSignalSpy ready(&feed, &rk::CameraFeed::frameReady);
        QVERIFY(feed.start(&camera, 1));
        camera.deliver(frameOfWidth(3));
        QCOMPARE(ready.count(), 1);
        QVERIFY(feed.take().has_value());
        feed.stop();
        QCOMPARE(camera.registrations, 2);
        camera.deliver(frameOfWidth(4)); // the host did not let go of the callback
        QCOMPARE(ready.count(), 1);
        QVERIFY(!feed.hasPending());
        QCOMPARE(feed.discarded(), quint64(1));
    }
    // The feed is gone: the callback finds no feed for its receiver and touches nothing.
    camera.deliver(frameOfWidth(5));
    std::thread worker([&] { camera.deliver(frameOfWidth(6)); });
    worker.join();
}

void TestCameraFeed::frameFromWithinRegistration()
{
    rktest::TestCamera camera;
    rk::CameraFeed feed(&dummyReceiver);
    rktest::activeFault() = rktest::Fault::EmptyImages; // the camera sends a null frame at once
    const bool started = feed.start(&camera, 1);
    rktest::activeFault() = rktest::Fault::None;
    QVERIFY(started);
    bool stale = true;
    const std::optional<rk::OwnedFrame> frame = feed.take(&stale);
    QVERIFY(frame.has_value());
    QVERIFY(!stale);
    QVERIFY(frame->mat.empty());
}

void TestCameraFeed::refusedAndFull()
{
    // The cameras outlive the feed, which stops them when it goes.
    rktest::TestCamera refusing;
    std::vector<std::unique_ptr<rktest::TestCamera>> cameras;
    for (int i = 0; i <= rk::CameraFeed::kMaxCameras; ++i)
        cameras.push_back(std::make_unique<rktest::TestCamera>());
    rk::CameraFeed feed(&dummyReceiver);
    rktest::activeFault() = rktest::Fault::Refusals;
    const bool refused = !feed.start(&refusing, 1);
    rktest::activeFault() = rktest::Fault::None;
    QVERIFY(refused);
    QVERIFY(!feed.isRunning());
    QVERIFY(!feed.start(nullptr, 1));

    for (int i = 0; i < rk::CameraFeed::kMaxCameras; ++i)
        QVERIFY(feed.start(cameras[size_t(i)].get(), 1));
    QVERIFY(!feed.start(cameras.back().get(), 1));
    QVERIFY(!cameras.back()->callbackOf(&dummyReceiver));
    // A stopped camera frees its place.
    feed.keepStation(2);
    QVERIFY(feed.start(cameras.back().get(), 2));
    QVERIFY(feed.start(cameras.front().get(), 2));
    cameras.back()->deliver(frameOfWidth(2));
    QVERIFY(feed.take().has_value());
}

void TestCameraFeed::onlyTheNewestFromAThread()
{
    constexpr int kFrames = 200;
    rktest::TestCamera camera;
    rk::CameraFeed feed(&dummyReceiver);
    QSignalSpy ready(&feed, &rk::CameraFeed::frameReady);
    QVERIFY(feed.start(&camera, 1));
    std::thread worker([&] {
        for (int i = 1; i <= kFrames; ++i)
            camera.deliver(frameOfWidth(i));
    });
    worker.join();
    QCOMPARE(ready.count(), 1);
    const std::optional<rk::OwnedFrame> frame = feed.take();
    QVERIFY(frame.has_value());
    QCOMPARE(frame->mat.cols, kFrames);
    QCOMPARE(feed.dropped(), quint64(kFrames - 1));
}

QTEST_MAIN(TestCameraFeed)
#include "test_camerafeed.moc"
