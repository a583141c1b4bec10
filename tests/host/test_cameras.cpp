// SPDX-License-Identifier: Apache-2.0
// Cameras: frames arrive on the camera's thread, one per registration or as a stream;
// re-registering replaces the callback, a null callback ends delivery for good.
#include "host/cameras.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <opencv2/imgcodecs.hpp>

#include <atomic>
#include <mutex>
#include <thread>

using namespace rkhost;

namespace {

constexpr int kWaitMs = 3000;
constexpr int kQuietMs = 300; // time in which no further frame may arrive

// What a callback saw, written on the camera's thread and read on the test's. The mutex guards
// last and thread; the counters are atomic so that the tests can poll them without it.
struct Receiver {
    std::atomic<int> frames{0};
    std::atomic<int> otherFrames{0};
    std::mutex mutex;
    QImage last;
    std::thread::id thread;
};

void onFrame(void* r, const QImage& frame)
{
    auto* rec = static_cast<Receiver*>(r);
    {
        std::lock_guard<std::mutex> lock(rec->mutex);
        // A deep copy, so the receiver holds no reference to the host's pixels.
        rec->last = frame.copy();
        rec->thread = std::this_thread::get_id();
    }
    // Counted only after the frame is stored, so a test that sees the new count finds an image
    // already in last.
    ++rec->frames;
}

void onFrameOther(void* r, const QImage&) { ++static_cast<Receiver*>(r)->otherFrames; }

// Keeps the frame itself (a shallow copy, as a receiver that queues it on would) and notes
// whether anyone else held a reference to its pixels during the call.
struct Keeper {
    std::mutex mutex;
    QImage kept;
    std::atomic<int> frames{0};
    std::atomic<int> sharedFrames{0};
};

void keepFrame(void* r, const QImage& frame)
{
    auto* k = static_cast<Keeper*>(r);
    // Has to run before the assignment to kept, which itself adds a reference. If two receivers
    // were handed the same image, the second call would find the first one's copy still attached
    // and count it.
    if (!frame.isDetached())
        ++k->sharedFrames;
    {
        std::lock_guard<std::mutex> lock(k->mutex);
        k->kept = frame;
    }
    ++k->frames;
}

CameraOptions simulatedOptions(double fps)
{
    CameraOptions o;
    // 0 gives one frame per registration, a positive value a continuous stream.
    o.framesPerSecond = fps;
    o.useVideoDevices = false; // deterministic on machines with a webcam
    o.patternSize = QSize(64, 48);
    return o;
}

} // namespace

class TestCameras : public QObject {
    Q_OBJECT
private slots:
    void snapshotDeliversOneFrameOnAWorkerThread()
    {
        Receiver r;
        CameraManager cams(simulatedOptions(0));
        // A value GetCamera must overwrite, so the check for 0 proves that success is reported
        // too.
        int error = 99;
        ICamera* cam = cams.GetCamera(1, &error);
        QVERIFY(cam);
        QCOMPARE(error, 0);
        QVERIFY(cams.camera(1)->simulated());
        QVERIFY(cam->SetImageCallback(&r, onFrame));
        QTRY_COMPARE_WITH_TIMEOUT(r.frames.load(), 1, kWaitMs);
        QTest::qWait(kQuietMs);
        QCOMPARE(r.frames.load(), 1); // a snapshot, not a stream
        {
            // The block frees the mutex before the next registration; onFrame needs it, and
            // holding it during the wait below would keep the count at 1.
            std::lock_guard<std::mutex> lock(r.mutex);
            QCOMPARE(r.last.size(), QSize(64, 48));
            QVERIFY(r.thread != std::this_thread::get_id());
        }
        QCOMPARE(cams.camera(1)->receiverCount(), 0); // the registration ended with its frame
        QVERIFY(cam->SetImageCallback(&r, onFrame));  // each registration gets its own frame
        QTRY_COMPARE_WITH_TIMEOUT(r.frames.load(), 2, kWaitMs);
    }

    void sameCameraPerStation()
    {
        CameraManager cams(simulatedOptions(0));
        QCOMPARE(cams.GetCamera(2, nullptr), cams.GetCamera(2, nullptr));
        QVERIFY(cams.GetCamera(1, nullptr) != cams.GetCamera(2, nullptr));
        int error = 0;
        // A negative station yields null and sets the error to -1; error starts at 0 so that the
        // change shows.
        QVERIFY(!cams.GetCamera(-1, &error));
        QCOMPARE(error, -1);
    }

    void streamingUntilUnregistered()
    {
        // Declared before the manager, so it is destroyed after the manager, whose camera is given
        // a pointer to it.
        Receiver r;
        CameraManager cams(simulatedOptions(50));
        ICamera* cam = cams.GetCamera(1, nullptr);
        QVERIFY(cam->SetImageCallback(&r, onFrame));
        QTRY_VERIFY_WITH_TIMEOUT(r.frames.load() >= 3, kWaitMs);
        QVERIFY(cam->SetImageCallback(&r, nullptr));
        const int after = r.frames.load(); // nothing is in flight once unregistering returned
        QTest::qWait(kQuietMs);
        QCOMPARE(r.frames.load(), after);
        QCOMPARE(cams.camera(1)->receiverCount(), 0);
    }

    void registeringAgainReplacesTheCallback()
    {
        Receiver r;
        CameraManager cams(simulatedOptions(50));
        ICamera* cam = cams.GetCamera(1, nullptr);
        QVERIFY(cam->SetImageCallback(&r, onFrame));
        QTRY_VERIFY_WITH_TIMEOUT(r.frames.load() >= 1, kWaitMs);
        QVERIFY(cam->SetImageCallback(&r, onFrameOther));
        // Read after the replacing call has returned: from then on the old callback must not run,
        // even while the stream goes on.
        const int first = r.frames.load();
        QTRY_VERIFY_WITH_TIMEOUT(r.otherFrames.load() >= 2, kWaitMs);
        QCOMPARE(r.frames.load(), first); // the old callback gets nothing any more
        // Registrations are keyed by the receiver, so the second one took the first one's place
        // instead of adding to it.
        QCOMPARE(cams.camera(1)->receiverCount(), 1);
        cam->SetImageCallback(&r, nullptr);
    }

    void unregisterBeforeTheSnapshotMeansNoFrame()
    {
        // A camera whose source is slow enough that unregistering wins the race.
        struct SlowSource : FrameSource {
            QImage next() override
            {
                QThread::msleep(200);
                return QImage(4, 4, QImage::Format_Grayscale8);
            }
            bool simulated() const override { return true; }
            QString description() const override { return "slow"; }
        };
        Receiver r;
        HostCamera cam(1, std::make_unique<SlowSource>(), 0);
        QVERIFY(cam.SetImageCallback(&r, onFrame));
        QVERIFY(cam.SetImageCallback(&r, nullptr));
        // 500 ms outlasts the 200 ms that the source takes, so a frame still on its way would have
        // arrived by now.
        QTest::qWait(500);
        QCOMPARE(r.frames.load(), 0);
    }

    void unregisteringWinsOverASlowStream()
    {
        // A source with a frame always at hand and a receiver slower than the source: the
        // worker goes from one slow callback straight into the next.
        struct EagerSource : FrameSource {
            std::atomic<bool> dry{false}; // null frames: the worker rests between tries
            QImage next() override { return dry ? QImage() : QImage(4, 4, QImage::Format_Grayscale8); }
            bool simulated() const override { return true; }
            QString description() const override { return "eager"; }
            bool pacesItself() const override { return true; }
        };
        auto source = std::make_unique<EagerSource>();
        EagerSource* eager = source.get();
        HostCamera cam(1, std::move(source), 1000);
        std::atomic<int> frames{0};
        const auto slowReceiver = [](void* r, const QImage&) {
            QThread::msleep(20);
            ++*static_cast<std::atomic<int>*>(r);
        };
        QVERIFY(cam.SetImageCallback(&frames, slowReceiver));
        QTRY_VERIFY_WITH_TIMEOUT(frames.load() >= 2, kWaitMs);
        std::atomic<bool> unregistered{false};
        std::thread gui([&] {
            cam.SetImageCallback(&frames, nullptr);
            unregistered = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(unregistered.load(), kWaitMs);
        const int after = frames.load();
        eager->dry = true; // lets a starved call through, so that a failure ends
        gui.join();
        QTest::qWait(100);
        QCOMPARE(frames.load(), after);
    }

    void shutdownStopsEverything()
    {
        auto cams = std::make_unique<CameraManager>(simulatedOptions(100));
        ICamera* cam = cams->GetCamera(3, nullptr);
        Receiver r;
        QVERIFY(cam->SetImageCallback(&r, onFrame));
        QTRY_VERIFY_WITH_TIMEOUT(r.frames.load() >= 1, kWaitMs);
        cams->shutdown();
        const int after = r.frames.load();
        // cam can still be called here, since the manager itself exists until reset() below.
        QVERIFY(!cam->SetImageCallback(&r, onFrame)); // a stopped camera takes no receivers
        QTest::qWait(kQuietMs);
        QCOMPARE(r.frames.load(), after);
        // Destroys the manager while r still exists; r was declared after it and would otherwise
        // be destroyed first.
        cams.reset();
    }

    void nullReceiverIsRefused()
    {
        CameraManager cams(simulatedOptions(0));
        QVERIFY(!cams.GetCamera(1, nullptr)->SetImageCallback(nullptr, onFrame));
    }

    void eachCallOwnsItsFrame_data()
    {
        QTest::addColumn<double>("fps");
        QTest::newRow("snapshot") << 0.0;
        QTest::newRow("stream") << 200.0;
    }
    void eachCallOwnsItsFrame()
    {
        // Two receivers of one camera: neither may get pixels that the host or the other
        // receiver (whose copy may already be on another thread) still holds.
        QFETCH(double, fps);
        Keeper a, b;
        CameraManager cams(simulatedOptions(fps));
        ICamera* cam = cams.GetCamera(1, nullptr);
        QVERIFY(cam->SetImageCallback(&a, keepFrame));
        QVERIFY(cam->SetImageCallback(&b, keepFrame));
        QTRY_VERIFY_WITH_TIMEOUT(a.frames.load() >= 1 && b.frames.load() >= 1, kWaitMs);
        // Both registrations end before the results are read, so kept and the counters no longer
        // change.
        cam->SetImageCallback(&a, nullptr);
        cam->SetImageCallback(&b, nullptr);
        QCOMPARE(a.sharedFrames.load() + b.sharedFrames.load(), 0);
        std::lock_guard<std::mutex> la(a.mutex), lb(b.mutex);
        QVERIFY(!a.kept.isNull() && !b.kept.isNull());
        // Different pixel addresses: each receiver got a buffer of its own.
        QVERIFY(a.kept.constBits() != b.kept.constBits());
        QVERIFY(a.kept.isDetached() && b.kept.isDetached()); // the host kept no reference either
    }

    void folderCameraCyclesItsImages()
    {
        QTemporaryDir dir;
        for (int i = 0; i < 2; ++i) {
            // cv::Mat takes rows first, so the files are 20 wide and 10 and 11 high; the height
            // tells which file a frame came from.
            cv::Mat m(10 + i, 20, CV_8UC1, cv::Scalar(50 * (i + 1)));
            QVERIFY(cv::imwrite(QDir(dir.path()).filePath(QStringLiteral("f%1.png").arg(i)).toStdString(), m));
        }
        CameraOptions o = simulatedOptions(0);
        o.folders.insert(2, dir.path());
        Receiver r;
        CameraManager cams(o);
        ICamera* cam = cams.GetCamera(2, nullptr);
        QVERIFY(cams.camera(2)->description().contains(dir.path()));
        QList<QSize> sizes;
        for (int k = 0; k < 3; ++k) {
            // Each registration yields one snapshot, so three of them read f0, f1 and, after
            // wrapping round, f0 again.
            QVERIFY(cam->SetImageCallback(&r, onFrame));
            QTRY_COMPARE_WITH_TIMEOUT(r.frames.load(), k + 1, kWaitMs);
            std::lock_guard<std::mutex> lock(r.mutex);
            sizes.append(r.last.size());
        }
        QCOMPARE(sizes, (QList<QSize>{QSize(20, 10), QSize(20, 11), QSize(20, 10)}));
    }

    void emptyFolderFallsBackToThePattern()
    {
        QTemporaryDir dir;
        CameraOptions o = simulatedOptions(0);
        // An existing folder with no images: makeFolderSource returns null for it, and the manager
        // uses the pattern instead of failing.
        o.folders.insert(1, dir.path());
        CameraManager cams(o);
        cams.GetCamera(1, nullptr);
        QVERIFY(cams.camera(1)->description().contains("pattern"));
        QVERIFY(!makeFolderSource(dir.path()));
    }

    void genicamModuleStaysOutWithoutAGenicamStation()
    {
        Receiver r;
        CameraManager cams(simulatedOptions(0));
        QVERIFY(cams.GetCamera(1, nullptr)->SetImageCallback(&r, onFrame));
        // The frame comes first, so the camera has been opened and run before the process's
        // mappings are read.
        QTRY_COMPARE_WITH_TIMEOUT(r.frames.load(), 1, kWaitMs);
        QFile maps("/proc/self/maps");
        // On Linux this file lists the libraries mapped into the process, so a module that an
        // earlier test loaded and left loaded would show too.
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(!mapped.contains("librkcamera_genicam"));
        QVERIFY(!mapped.contains("libaravis"));
    }

    void patternMoves()
    {
        auto source = makePatternSource(1, QSize(200, 100));
        const QImage a = source->next();
        const QImage b = source->next();
        QCOMPARE(a.size(), QSize(200, 100));
        // QImage compares pixel contents, so two successive frames must differ in what they show.
        QVERIFY(a != b);
    }
};

QTEST_MAIN(TestCameras)
#include "test_cameras.moc"
