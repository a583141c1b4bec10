// SPDX-License-Identifier: Apache-2.0
// The pool of frame buffers: a buffer comes back when its last holder lets go, is never handed
// out while anyone still holds it, the spares are bounded, and another frame size gets new
// buffers. Also through the camera feed, whose camera thread copies every frame into the pool.
#include "imaging/camerafeed.h"
#include "imaging/framepool.h"

#include "support/testhost.h"

#include <QPixmap>
#include <QtTest>

#include <atomic>
#include <deque>
#include <thread>

namespace {

constexpr int kRows = 48;
constexpr int kCols = 64;
constexpr uchar kHeldLevel = 7;
constexpr uchar kNewLevel = 200;

// What keeps a frame's buffer in use in the designer.
enum class Holder { MatrixCopy, Region, SharingImage, Pixmap };

int dummyReceiver = 0;

QImage greyFrame(uchar level)
{
    QImage frame(kCols, kRows, QImage::Format_Grayscale8);
    frame.fill(level);
    return frame;
}

bool allPixelsAre(const cv::Mat& mat, uchar level) { return cv::countNonZero(mat != level) == 0; }

} // namespace

Q_DECLARE_METATYPE(Holder)

class TestFramePool : public QObject {
    Q_OBJECT
private slots:
    void bufferComesBackWhenLetGo();
    void heldBufferIsNeverHandedOut_data();
    void heldBufferIsNeverHandedOut();
    void sparesAreBounded();
    void otherSizeGetsNewBuffers_data();
    void otherSizeGetsNewBuffers();
    void oldSizeIsFreedWhenItComesBack();
    void bufferOutlivesItsPool();
    void feedCopiesIntoWarmBuffers();
    void feedNeverOverwritesHeldFrames();
};

void TestFramePool::bufferComesBackWhenLetGo()
{
    rk::FramePool pool;
    const uchar* first = nullptr;
    {
        cv::Mat frame = pool.acquire(kRows, kCols, CV_8UC1);
        QVERIFY(frame.isContinuous());
        QCOMPARE(frame.rows, kRows);
        QCOMPARE(frame.cols, kCols);
        first = frame.data;
        cv::Mat copy = frame; // a shallow copy shares it; both let go below
        QCOMPARE(pool.inUse(), 1);
    }
    QCOMPARE(pool.inUse(), 0);
    QCOMPARE(pool.spares(), 1);
    const cv::Mat again = pool.acquire(kRows, kCols, CV_8UC1);
    QCOMPARE(again.data, first);
    QCOMPARE(pool.made(), quint64(1));
    QCOMPARE(pool.reused(), quint64(1));
    QCOMPARE(pool.spares(), 0);
}

void TestFramePool::heldBufferIsNeverHandedOut_data()
{
    QTest::addColumn<Holder>("holder");
    QTest::newRow("shallow copy of the matrix") << Holder::MatrixCopy;
    QTest::newRow("region of the matrix") << Holder::Region;
    QTest::newRow("image sharing the matrix") << Holder::SharingImage;
    QTest::newRow("pixmap of that image") << Holder::Pixmap;
}

void TestFramePool::heldBufferIsNeverHandedOut()
{
    QFETCH(Holder, holder);
    rk::FramePool pool;
    cv::Mat heldMatrix;
    QImage heldImage;
    QPixmap heldPixmap;
    const uchar* heldData = nullptr;
    {
        rk::OwnedFrame frame = rk::takeOverFrame(greyFrame(kHeldLevel), pool);
        heldData = frame.mat.data;
        switch (holder) {
        case Holder::MatrixCopy:
            heldMatrix = frame.mat;
            break;
        case Holder::Region:
            heldMatrix = frame.mat(cv::Rect(1, 1, 8, 8));
            break;
        case Holder::SharingImage:
            heldImage = frame.image;
            break;
        case Holder::Pixmap:
            heldPixmap = QPixmap::fromImage(frame.image, Qt::NoFormatConversion);
            break;
        }
    } // the frame itself is gone; only the holder keeps its buffer
    QCOMPARE(pool.inUse(), 1);

    cv::Mat next = pool.acquire(kRows, kCols, CV_8UC1);
    QVERIFY(next.data != heldData);
    next.setTo(kNewLevel);
    switch (holder) {
    case Holder::MatrixCopy:
    case Holder::Region:
        QVERIFY(allPixelsAre(heldMatrix, kHeldLevel));
        break;
    case Holder::SharingImage:
        QCOMPARE(heldImage.pixelColor(kCols - 1, kRows - 1), QColor(kHeldLevel, kHeldLevel, kHeldLevel));
        break;
    case Holder::Pixmap:
        QCOMPARE(heldPixmap.toImage().pixelColor(0, 0), QColor(kHeldLevel, kHeldLevel, kHeldLevel));
        break;
    }

    // Let go, the held buffer is the next one handed out.
    heldMatrix.release();
    heldImage = QImage();
    heldPixmap = QPixmap();
    QCOMPARE(pool.inUse(), 1);
    QCOMPARE(pool.acquire(kRows, kCols, CV_8UC1).data, heldData);
}

void TestFramePool::sparesAreBounded()
{
    constexpr int kSpares = 2;
    constexpr int kHeldAtOnce = 5;
    rk::FramePool pool(kSpares);
    {
        std::vector<cv::Mat> held;
        for (int i = 0; i < kHeldAtOnce; ++i)
            held.push_back(pool.acquire(kRows, kCols, CV_8UC1));
        QCOMPARE(pool.inUse(), kHeldAtOnce);
        QCOMPARE(pool.made(), quint64(kHeldAtOnce));
    }
    QCOMPARE(pool.inUse(), 0);
    QCOMPARE(pool.spares(), kSpares); // the rest was freed

    std::vector<cv::Mat> again;
    for (int i = 0; i < kSpares + 1; ++i)
        again.push_back(pool.acquire(kRows, kCols, CV_8UC1));
    QCOMPARE(pool.reused(), quint64(kSpares));
    QCOMPARE(pool.made(), quint64(kHeldAtOnce + 1));
}

void TestFramePool::otherSizeGetsNewBuffers_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("reused");
    QTest::newRow("the same frame") << kRows << kCols << CV_8UC1 << true;
    QTest::newRow("wider") << kRows << kCols + 1 << CV_8UC1 << false;
    QTest::newRow("taller") << kRows + 1 << kCols << CV_8UC1 << false;
    QTest::newRow("16-bit") << kRows << kCols << CV_16UC1 << false;
    QTest::newRow("colour") << kRows << kCols << CV_8UC3 << false;
}

void TestFramePool::otherSizeGetsNewBuffers()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, type);
    QFETCH(bool, reused);
    rk::FramePool pool;
    pool.acquire(kRows, kCols, CV_8UC1).setTo(kHeldLevel); // made, filled, back as a spare
    QCOMPARE(pool.spares(), 1);

    cv::Mat next = pool.acquire(rows, cols, type);
    QCOMPARE(next.rows, rows);
    QCOMPARE(next.cols, cols);
    QCOMPARE(next.type(), type);
    QCOMPARE(pool.reused(), quint64(reused ? 1 : 0));
    QCOMPARE(pool.made(), quint64(reused ? 1 : 2));
    QCOMPARE(pool.spares(), 0); // the old frame's spare is freed, not kept beside the new ones
    next.setTo(kNewLevel);      // the whole new size is writable
    QVERIFY(allPixelsAre(next.reshape(1), kNewLevel));
}

void TestFramePool::oldSizeIsFreedWhenItComesBack()
{
    rk::FramePool pool;
    cv::Mat old = pool.acquire(kRows, kCols, CV_8UC1);
    cv::Mat larger = pool.acquire(kRows * 2, kCols, CV_8UC1);
    old.release(); // a frame of the old size still held through the change
    QCOMPARE(pool.spares(), 0);
    larger.release();
    QCOMPARE(pool.spares(), 1);
    QCOMPARE(pool.acquire(kRows * 2, kCols, CV_8UC1).rows, kRows * 2);
    QCOMPARE(pool.reused(), quint64(1));
}

void TestFramePool::bufferOutlivesItsPool()
{
    cv::Mat kept;
    QImage shown;
    {
        rk::FramePool pool;
        pool.acquire(kRows, kCols, CV_8UC1); // a spare, freed with the pool
        rk::OwnedFrame frame = rk::takeOverFrame(greyFrame(kHeldLevel), pool);
        kept = frame.mat;
        shown = frame.image;
    }
    QVERIFY(allPixelsAre(kept, kHeldLevel));
    kept.release();
    QCOMPARE(shown.pixelColor(0, 0), QColor(kHeldLevel, kHeldLevel, kHeldLevel));
    shown = QImage(); // the last holder frees the buffer (the sanitizer build checks it)
}

void TestFramePool::feedCopiesIntoWarmBuffers()
{
    constexpr int kFrames = 50;
    rktest::TestCamera camera;
    rk::CameraFeed feed(&dummyReceiver);
    QVERIFY(feed.start(&camera, 1));
    const QImage frame = greyFrame(kHeldLevel);
    for (int i = 0; i < kFrames; ++i) {
        camera.deliver(frame);
        const std::optional<rk::OwnedFrame> taken = feed.take();
        QVERIFY(taken.has_value());
        QVERIFY(allPixelsAre(taken->mat, kHeldLevel));
    }
    // One buffer in turn: the window let go of each frame before the next came.
    QCOMPARE(feed.framePool().made(), quint64(1));
    QCOMPARE(feed.framePool().reused(), quint64(kFrames - 1));
}

void TestFramePool::feedNeverOverwritesHeldFrames()
{
    // A camera thread sends frames numbered by their grey level while this thread keeps the
    // last few it took (as the working image, the viewer and a run do): none of the kept ones
    // may change, and the buffers made stay few.
    constexpr int kFrames = 400;
    constexpr size_t kKept = 3;
    rktest::TestCamera camera;
    rk::CameraFeed feed(&dummyReceiver);
    QVERIFY(feed.start(&camera, 1));
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kFrames; ++i)
            camera.deliver(greyFrame(uchar(i % 256)));
        done = true;
    });
    struct Kept {
        rk::OwnedFrame frame;
        uchar level;
    };
    std::deque<Kept> kept;
    int overwritten = 0;
    auto checkKept = [&] {
        for (const Kept& k : kept)
            overwritten += allPixelsAre(k.frame.mat, k.level) ? 0 : 1;
    };
    while (!done || feed.hasPending()) {
        if (std::optional<rk::OwnedFrame> taken = feed.take()) {
            const uchar level = taken->mat.at<uchar>(0, 0);
            QVERIFY(allPixelsAre(taken->mat, level));
            kept.push_back({std::move(*taken), level});
            if (kept.size() > kKept)
                kept.pop_front();
        }
        checkKept();
        std::this_thread::yield();
    }
    worker.join();
    checkKept();
    QCOMPARE(overwritten, 0);
    // Held: the kept frames, one pending, one being copied; spares: at most the pool's bound.
    QVERIFY(feed.framePool().made() <= quint64(kKept + 2 + rk::FramePool::kDefaultSpares));
}

QTEST_MAIN(TestFramePool)
#include "test_framepool.moc"
