// The newest-pending-frame hand-over between a camera thread and the window's thread.
#include "mainframe/latestframe.h"

#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

// A 4 x 2 frame whose first pixel carries a number.
QImage numbered(int n)
{
    QImage frame(4, 2, QImage::Format_RGB32);
    frame.fill(Qt::black);
    frame.setPixel(0, 0, QRgb(n));
    return frame;
}

int numberOf(const QImage& frame)
{
    // An RGB32 pixel reads back with its alpha byte set, so number 1 comes out as 0xff000001. The
    // mask drops that byte, and numbers up to 0xffffff survive the round trip.
    return int(frame.pixel(0, 0) & 0xffffffu);
}

} // namespace

class TestLatestFrame : public QObject {
    Q_OBJECT
private slots:
    void putAndTake();
    void newestReplacesOlder();
    void clearForgetsWithoutCounting();
    void sharesPixels();
    void cameraThreadAgainstSlowTaker();
};

void TestLatestFrame::putAndTake()
{
    rk::LatestFrame latest;
    QImage frame;
    QVERIFY(!latest.take(frame));
    QVERIFY(frame.isNull());
    QVERIFY(latest.put(numbered(1))); // nothing was pending: wake the taker
    QVERIFY(latest.hasPending());
    QVERIFY(latest.take(frame));
    QCOMPARE(numberOf(frame), 1);
    QVERIFY(!latest.hasPending());
    QVERIFY(!latest.take(frame));
    // A take that finds nothing leaves the caller's image as it was.
    QCOMPARE(numberOf(frame), 1);
    QCOMPARE(latest.dropped(), quint64(0));
}

void TestLatestFrame::newestReplacesOlder()
{
    rk::LatestFrame latest;
    QVERIFY(latest.put(numbered(1)));
    QVERIFY(!latest.put(numbered(2))); // already pending: no second wake-up
    QVERIFY(!latest.put(numbered(3)));
    QCOMPARE(latest.dropped(), quint64(2));
    QImage frame;
    QVERIFY(latest.take(frame));
    QCOMPARE(numberOf(frame), 3);
    QVERIFY(latest.put(numbered(4)));
    QCOMPARE(latest.dropped(), quint64(2));
    // Only the counter goes back to zero: frame 4 is pending here and is still taken below.
    latest.resetDropped();
    QCOMPARE(latest.dropped(), quint64(0));
    QVERIFY(latest.take(frame));
    QCOMPARE(numberOf(frame), 4);
}

void TestLatestFrame::clearForgetsWithoutCounting()
{
    rk::LatestFrame latest;
    latest.put(numbered(1));
    latest.clear();
    QVERIFY(!latest.hasPending());
    QCOMPARE(latest.dropped(), quint64(0));
    QVERIFY(latest.put(numbered(2)));
}

void TestLatestFrame::sharesPixels()
{
    rk::LatestFrame latest;
    const QImage frame = numbered(7);
    latest.put(frame);
    QImage taken;
    QVERIFY(latest.take(taken));
    // constBits() does not detach, so equal addresses mean one shared buffer on both sides; bits()
    // would make a copy.
    QCOMPARE(taken.constBits(), frame.constBits());
}

void TestLatestFrame::cameraThreadAgainstSlowTaker()
{
    constexpr int kFrames = 500;
    rk::LatestFrame latest;
    std::atomic<bool> done{false};
    std::atomic<int> wakeUps{0};
    QThread* camera = QThread::create([&] {
        for (int n = 1; n <= kFrames; ++n) {
            if (latest.put(numbered(n)))
                ++wakeUps;
        }
        done = true;
    });
    camera->start();

    int taken = 0;
    int last = 0;
    QImage frame;
    // The order of the two checks matters. The camera sets done after its last put, so once done
    // reads true, frame 500 is either pending or already taken. Asking hasPending first could see
    // an empty slot just before that put and then done just after it, and the loop would end
    // without the last frame.
    while (!done || latest.hasPending()) {
        if (latest.take(frame)) {
            const int n = numberOf(frame);
            QVERIFY2(n > last, "frames are taken in camera order");
            last = n;
            ++taken;
            QThread::usleep(200); // a taker slower than the camera
        }
    }
    QVERIFY(camera->wait(30000));
    delete camera;

    QCOMPARE(last, kFrames);
    QCOMPARE(quint64(taken) + latest.dropped(), quint64(kFrames));
    // put reports a wake-up when it fills an empty slot, and each successful take empties it
    // again, so both counts match.
    QCOMPARE(wakeUps.load(), taken);
}

QTEST_MAIN(TestLatestFrame)
#include "test_latestframe.moc"
