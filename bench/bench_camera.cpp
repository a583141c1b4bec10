// SPDX-License-Identifier: Apache-2.0
// Camera frames from a worker thread until they are the current task's working image and shown
// in gv_input, against a bare worker thread that posts its QImage to a pixmap item; and a camera
// four times faster than the window, which must keep memory flat and end on the newest frame.

#include "mainframe/mainframe.h"
#include "support/app.h"
#include "support/frames.h"
#include "support/mainframeaccess.h"
#include "support/testhost.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Access = CMainFrameTestAccess;

constexpr int kStation = 1;
constexpr int kFloodFrames = 1000;
constexpr int kFloodSpeedup = 4;  // the camera is this many times faster than the window
constexpr int kTimingFrames = 20; // frames that measure the window's own pace
constexpr double kMb = 1024.0;

// The frame the camera lends to its callbacks; the camera writes a frame number into its first
// bytes before each delivery, as a camera filling its buffer would.
QImage cameraBuffer(int channels)
{
    QImage frame(rkbench::kFrame5mp.width, rkbench::kFrame5mp.height,
                 channels == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    const cv::Mat noise = rkbench::noiseMat(rkbench::kFrame5mp, channels);
    for (int y = 0; y < frame.height(); ++y)
        memcpy(frame.scanLine(y), noise.ptr(y), size_t(noise.cols) * size_t(channels));
    return frame;
}

void stampFrameNumber(QImage& frame, int number)
{
    uchar* bits = frame.bits();
    bits[0] = uchar(number & 0xff);
    bits[1] = uchar((number >> 8) & 0xff);
}

// Frame number as the working image holds it (RGB888 frames arrive as B G R).
int workingFrameNumber(const cv::Mat& mat)
{
    if (mat.empty())
        return -1;
    const uchar* p = mat.data;
    return mat.channels() == 3 ? (p[2] | (p[1] << 8)) : (p[0] | (p[1] << 8));
}

// Runs the delivery on a worker thread and waits for it, then lets the GUI thread handle what
// was posted.
void deliverFromWorker(const std::function<void()>& deliver)
{
    std::thread worker(deliver);
    worker.join();
    QCoreApplication::processEvents();
}

struct Rig {
    rktest::TestHost host;
    rktest::TestTask* task = nullptr;
    rktest::TestCamera* camera = nullptr;
    CMainFrame window;
    QGraphicsScene bareScene;
    QGraphicsView bareView{&bareScene};
    QGraphicsPixmapItem* bareItem = nullptr;
    QImage frames[2];

    Rig()
    {
        task = host.solutionManager.addSolution(1, "S")->addTask(1, kStation, "T");
        camera = host.cameraManager.addCamera(kStation);
        window.BindHost(&host, nullptr);
        Access::currentTask(window) = task;
        window.OnSnapImage();
        rkbench::showExposed(&window);
        rkImgViewer* input = Access::ui(window)->gv_input;
        bareView.resize(input->size());
        bareView.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        bareView.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        bareItem = bareScene.addPixmap(QPixmap());
        rkbench::showExposed(&bareView);
        frames[0] = cameraBuffer(1);
        frames[1] = cameraBuffer(3);
    }
    QImage& frame(int channels) { return frames[channels == 1 ? 0 : 1]; }
    rkImgViewer* input() { return Access::ui(window)->gv_input; }

    void oursFrame(int channels, int number)
    {
        QImage& buffer = frame(channels);
        deliverFromWorker([this, &buffer, number] {
            stampFrameNumber(buffer, number);
            camera->deliver(buffer);
        });
        input()->viewport()->repaint();
    }

    void bareFrame(int channels, int number)
    {
        QImage& buffer = frame(channels);
        deliverFromWorker([this, &buffer, number] {
            stampFrameNumber(buffer, number);
            const QImage posted = buffer;
            QGraphicsPixmapItem* item = bareItem;
            QMetaObject::invokeMethod(
                &bareScene, [item, posted] { item->setPixmap(QPixmap::fromImage(posted)); }, Qt::QueuedConnection);
        });
        bareView.fitInView(bareItem, Qt::KeepAspectRatio);
        bareView.viewport()->repaint();
    }

    struct Flood {
        double growthMb = 0;
        int staleFrames = 0; // frames between the one shown at the end and the newest
    };

    // A camera kFloodSpeedup times faster than the window delivers kFloodFrames colour frames
    // while the window runs its event loop.
    Flood flood()
    {
        QImage& buffer = frame(3);
        const double start = rkbench::nowSeconds();
        for (int i = 0; i < kTimingFrames; ++i)
            oursFrame(3, i);
        const double windowFrameSeconds = (rkbench::nowSeconds() - start) / kTimingFrames;
        const auto period = std::chrono::duration<double>(windowFrameSeconds / kFloodSpeedup);

        QCoreApplication::processEvents();
        rkbench::resetPeakResident();
        const long before = rkbench::residentKb();
        std::atomic<bool> done{false};
        std::thread producer([&] {
            auto next = std::chrono::steady_clock::now();
            for (int i = 0; i < kFloodFrames; ++i) {
                stampFrameNumber(buffer, i);
                camera->deliver(buffer);
                next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
                std::this_thread::sleep_until(next);
            }
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        producer.join();
        QCoreApplication::processEvents();
        Flood result;
        result.growthMb = (rkbench::peakResidentKb() - before) / kMb;
        result.staleFrames = kFloodFrames - 1 - workingFrameNumber(task->info.workingImage);
        return result;
    }
};

std::shared_ptr<void> registerCameraPairs()
{
    auto owned = std::make_shared<Rig>();
    Rig* rig = owned.get();
    for (int channels : {1, 3}) {
        auto number = std::make_shared<int>(0);
        rkbench::Side ours{[rig, channels, number] { rig->oursFrame(channels, ++*number); }, {}};
        rkbench::Side bare{[rig, channels, number] { rig->bareFrame(channels, ++*number); }, {}};
        rkbench::PairOptions options;
        options.iterations = 10;
        rkbench::registerPair(rkbench::pairName("camera_frame", channels, rkbench::kFrame5mp), 1.3, ours, bare,
                              options);
    }
    rkbench::registerReading("camera_flood_5mp_rss_mb", 50, [rig] { return rig->flood().growthMb; });
    rkbench::registerReading("camera_flood_5mp_stale_frames", 0, [rig] { return double(rig->flood().staleFrames); });
    return owned;
}

} // namespace

int main(int argc, char** argv) { return rkbench::runWithApplication(argc, argv, registerCameraPairs); }
