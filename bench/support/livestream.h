// SPDX-License-Identifier: Apache-2.0
// A camera that offers frames at a fixed rate from its own thread, as a line-scan or area camera
// does (a frame whose slot passed while the callback was still busy is lost, as on a camera),
// a count of frames that reached the screen, the process's CPU time, and the bare live path the
// designer's live view is measured against.
#ifndef BENCH_SUPPORT_LIVESTREAM_H
#define BENCH_SUPPORT_LIVESTREAM_H

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPixmap>

#include <opencv2/core.hpp>

#include <array>
#include <chrono>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>

namespace rkbench {

// CPU time of all threads of this process, in seconds.
inline double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

struct StreamCounts {
    int offered = 0;   // slots of the camera's rate over the run
    int delivered = 0; // frames handed to the callback (the rest came while it was busy)
};

// Offers `frame` to deliver() at `fps` for `seconds` on a thread of its own while the calling
// (GUI) thread runs its event loop; returns when the camera has finished and the events it
// caused have been handled.
inline StreamCounts streamFrames(const QImage& frame, double fps, double seconds,
                                 const std::function<void(const QImage&)>& deliver)
{
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
    const int slotCount = int(fps * seconds + 0.5);
    StreamCounts counts;
    counts.offered = slotCount;
    QEventLoop loop;
    std::thread camera([&] {
        const clock::time_point start = clock::now();
        for (int slot = 0; slot < slotCount;) {
            std::this_thread::sleep_until(start + slot * period);
            deliver(frame);
            ++counts.delivered;
            // The next slot that has not begun yet; those that passed during the callback are lost.
            const auto elapsed = clock::now() - start;
            slot = std::max(slot + 1, int(elapsed / period) + 1);
        }
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    camera.join();
    QCoreApplication::processEvents();
    return counts;
}

// Counts the paints of a viewport that draw a pixmap they did not draw before: frames that
// reached the screen.
class NewPixmapPaints : public QObject {
public:
    NewPixmapPaints(QWidget* viewport, std::function<qint64()> shownKey_) : shownKey(std::move(shownKey_))
    {
        viewport->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const qint64 key = shownKey();
            if (key != 0 && key != lastKey)
                ++count;
            lastKey = key;
        }
        return false;
    }

private:
    std::function<qint64()> shownKey;
    qint64 lastKey = 0;
};

// The bare live path, tuned: the camera thread copies each frame into one of a few reused
// Grayscale8 buffers that neither the screen nor the hand-over holds, keeps only the newest one
// pending, and the GUI thread wraps it as a pixmap without conversion, sets it on a pixmap item
// of a plain view fitted to the image and lets the event loop paint.
class BareLiveView {
public:
    BareLiveView(int width, int height, QSize viewSize)
    {
        for (QImage& buffer : buffers)
            buffer = QImage(width, height, QImage::Format_Grayscale8);
        item = scene.addPixmap(QPixmap());
        view.resize(viewSize);
        view.show();
    }

    // On the camera thread.
    void offer(const QImage& frame)
    {
        int target = -1;
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (int i = 0; i < kBuffers && target < 0; ++i)
                if (states[size_t(i)] == State::Free)
                    target = i;
            if (target < 0)
                return; // every buffer busy: the frame is lost
            states[size_t(target)] = State::Writing;
        }
        QImage& buffer = buffers[size_t(target)];
        const cv::Mat src(frame.height(), frame.width(), CV_8UC1, const_cast<uchar*>(frame.constBits()),
                          size_t(frame.bytesPerLine()));
        src.copyTo(cv::Mat(buffer.height(), buffer.width(), CV_8UC1, buffer.bits(), size_t(buffer.bytesPerLine())));
        bool signal = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (pending >= 0)
                states[size_t(pending)] = State::Free;
            signal = pending < 0;
            pending = target;
            states[size_t(target)] = State::Pending;
        }
        if (signal)
            QMetaObject::invokeMethod(
                &view, [this] { showPending(); }, Qt::QueuedConnection);
    }

    qint64 shownKey() const { return item->pixmap().cacheKey(); }
    QWidget* viewport() { return view.viewport(); }

private:
    static constexpr int kBuffers = 5;
    enum class State { Free, Writing, Pending, Shown };

    void showPending()
    {
        int taken = -1;
        {
            std::lock_guard<std::mutex> lock(mutex);
            taken = pending;
            pending = -1;
            if (taken >= 0)
                states[size_t(taken)] = State::Shown;
        }
        if (taken < 0)
            return;
        const QImage& image = buffers[size_t(taken)];
        item->setPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
        item->setOffset(-image.width() * 0.5, -image.height() * 0.5);
        view.fitInView(item, Qt::KeepAspectRatio);
        std::lock_guard<std::mutex> lock(mutex);
        if (shown >= 0)
            states[size_t(shown)] = State::Free; // its pixmap was just replaced
        shown = taken;
    }

    std::array<QImage, kBuffers> buffers;
    std::array<State, kBuffers> states{};
    std::mutex mutex;
    int pending = -1;
    int shown = -1;
    QGraphicsScene scene;
    QGraphicsView view{&scene};
    QGraphicsPixmapItem* item = nullptr;
};

} // namespace rkbench

#endif // BENCH_SUPPORT_LIVESTREAM_H
