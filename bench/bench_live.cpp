// Live tuning: a 5 MP grey camera frame from a worker thread through auto run until it is shown
// in both viewers, against the manual path of the same work (the frame shown, then OnRunAlgo);
// updating the histogram window for a new 5 MP image against cv::calcHist alone; and a soak of
// 3,000 frames at the camera's fastest rate, whose resident memory must stay flat.

#include "imaging/dsghistogramwnd.h"
#include "imaging/histogramplot.h"
#include "mainframe/mainframe.h"
#include "tests/support/mainframeaccess.h"
#include "tests/support/testhost.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Access = CMainFrameTestAccess;

constexpr int kWidth = 2448; // 5 MP
constexpr int kHeight = 2048;
constexpr int kStation = 1;
constexpr int kAlgorithmId = 1;
constexpr int kRepetitions = 7;
constexpr int kFramesPerRepetition = 10;
constexpr int kHistogramUpdatesPerRepetition = 10;
constexpr int kSoakFrames = 3000;
constexpr double kKbPerMb = 1024.0;

// Smallest local stand-in for the shared pair support: both sides timed interleaved, the
// median of the per-repetition ratios printed in the shared one-line format.
double medianRatio(const std::function<void()>& ours, const std::function<void()>& bare, int iterations)
{
    std::vector<double> ratios;
    for (int rep = 0; rep < kRepetitions; ++rep) {
        double oursSeconds = 0;
        double bareSeconds = 0;
        for (int i = 0; i < iterations; ++i) {
            // The side that goes first alternates, so warm caches favour neither.
            const bool oursFirst = (rep + i) % 2 == 0;
            for (int side = 0; side < 2; ++side) {
                const bool runOurs = (side == 0) == oursFirst;
                const auto start = std::chrono::steady_clock::now();
                (runOurs ? ours : bare)();
                const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
                (runOurs ? oursSeconds : bareSeconds) += spent.count();
            }
        }
        ratios.push_back(oursSeconds / bareSeconds);
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}

void report(const char* name, double value, double target)
{
    std::printf("ratio %s %.2f target <= %g\n", name, value, target);
    std::fflush(stdout);
}

// A /proc/self/status field in kilobytes.
long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void showExposed(QWidget* widget)
{
    widget->show();
    QElapsedTimer waited;
    waited.start();
    while (!(widget->windowHandle() && widget->windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

// A grey frame as a camera lends it, noise in the pixels.
QImage greyFrame()
{
    QImage frame(kWidth, kHeight, QImage::Format_Grayscale8);
    cv::Mat noise(kHeight, kWidth, CV_8UC1, frame.bits(), size_t(frame.bytesPerLine()));
    cv::RNG(12345).fill(noise, cv::RNG::UNIFORM, 0, 256);
    return frame;
}

// A camera thread that delivers one frame per request, or a burst of frames at full speed.
class CameraThread {
public:
    explicit CameraThread(rktest::TestCamera* camera) : camera(camera), worker([this] { loop(); }) {}
    ~CameraThread()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        worker.join();
    }
    void deliver(const QImage& frame, int count)
    {
        std::lock_guard<std::mutex> lock(mutex);
        next = frame;
        remaining += count;
        wake.notify_one();
    }
    bool idle()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return remaining == 0 && !busy;
    }

private:
    void loop()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || remaining > 0; });
            if (stopping)
                return;
            const QImage frame = next;
            --remaining;
            busy = true;
            lock.unlock();
            camera->deliver(frame);
            lock.lock();
            busy = false;
        }
    }

    rktest::TestCamera* camera;
    std::mutex mutex;
    std::condition_variable wake;
    QImage next;
    int remaining = 0;
    bool busy = false;
    bool stopping = false;
    std::thread worker;
};

struct Rig {
    rktest::TestHost host;
    rktest::TestTask* task = nullptr;
    rktest::TestAlgorithm* algorithm = nullptr;
    rktest::TestCamera* camera = nullptr;
    CMainFrame window;
    QImage frame = greyFrame();
    QAction* autoRunAction = nullptr;

    Rig()
    {
        task = host.solutionManager.addSolution(1, "S")->addTask(1, kStation, "T");
        // Does nothing; its one output is an image for the output viewer.
        algorithm = task->addAlgorithm(kAlgorithmId, "Nothing");
        algorithm->addOutput(1, "image", IMAGE, frame);
        camera = host.cameraManager.addCamera(kStation);
        window.BindHost(&host, nullptr);
        window.FillSolutionTree();
        QTreeWidget* tree = Access::ui(window)->treeWidget;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->data(1, Qt::UserRole).toInt() == 1)
                tree->setCurrentItem(*it);
        }
        window.OnTreeItemClick();
        window.OnSnapImage();
        autoRunAction = window.findChild<QAction*>(QStringLiteral("actionAutoRun"));
        showExposed(&window);
    }

    void repaintViewers()
    {
        Access::ui(window)->gv_input->viewport()->repaint();
        Access::ui(window)->gv_output->viewport()->repaint();
    }

    // One frame through auto run: the run happens when the frame becomes the working image.
    void liveFrame(CameraThread& thread)
    {
        const int runs = algorithm->runCalls;
        thread.deliver(frame, 1);
        while (algorithm->runCalls == runs)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        repaintViewers();
    }

    // The same frame shown with auto run off, then the run asked for by hand.
    void manualFrame(CameraThread& thread)
    {
        const uchar* before = task->info.workingImage.data;
        thread.deliver(frame, 1);
        while (task->info.workingImage.data == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        window.OnRunAlgo();
        repaintViewers();
    }

    // Peak resident growth in MB while kSoakFrames frames arrive as fast as the camera thread
    // can hand them over, with auto run on.
    double soakGrowthMb(CameraThread& thread)
    {
        autoRunAction->setChecked(true);
        for (int i = 0; i < kFramesPerRepetition; ++i)
            liveFrame(thread);
        QCoreApplication::processEvents();
        resetPeakResident();
        const long before = statusKb("VmRSS:");
        thread.deliver(frame, kSoakFrames);
        while (!thread.idle() || Access::pendingFrame(window).hasPending())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        return (statusKb("VmHWM:") - before) / kKbPerMb;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Rig rig;
    CameraThread thread(rig.camera);

    const double live = medianRatio(
        [&] {
            rig.autoRunAction->setChecked(true);
            rig.liveFrame(thread);
        },
        [&] {
            rig.autoRunAction->setChecked(false);
            rig.manualFrame(thread);
        },
        kFramesPerRepetition);
    report("live_frame_5mp", live, 1.2);

    CDsgHistogramWnd histogram(&rig.window);
    showExposed(&histogram);
    cv::Mat image(kHeight, kWidth, CV_8UC1);
    cv::RNG(54321).fill(image, cv::RNG::UNIFORM, 0, 256);
    const double histogramRatio = medianRatio(
        [&] {
            histogram.setImage(image);
            histogram.plot()->repaint();
        },
        [&] {
            cv::Mat bins;
            const int channel = 0;
            const int size = 256;
            const float span[] = {0.0f, 256.0f};
            const float* ranges[] = {span};
            cv::calcHist(&image, 1, &channel, cv::noArray(), bins, 1, &size, ranges);
            benchmark::DoNotOptimize(bins.data);
        },
        kHistogramUpdatesPerRepetition);
    report("histogram_5mp", histogramRatio, 1.5);
    histogram.hide();

    report("live_soak_3000_frames_rss_mb", rig.soakGrowthMb(thread), 20);
    std::printf("live soak: %llu of %d frames dropped, %d run\n",
                static_cast<unsigned long long>(Access::pendingFrame(rig.window).dropped()), kSoakFrames,
                rig.algorithm->runCalls);
    return 0;
}
