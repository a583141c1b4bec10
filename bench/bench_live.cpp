// SPDX-License-Identifier: Apache-2.0
// Live tuning: a 5 MP grey camera frame from a worker thread through auto run until it is shown
// in both viewers, against the manual path of the same work (the frame shown, then OnRunAlgo);
// updating the histogram window for a new 5 MP image against cv::calcHist alone; a soak of
// 3,000 frames at the camera's fastest rate, whose resident memory must stay flat; and a camera
// offering grey frames at 120/s (1, 5 and 20 MP) with auto run on: the share of frames that
// reach the screen, the memory it takes, and the CPU time per shown frame against a tuned bare
// worker-to-pixmap path.

#include "imaging/dsghistogramwnd.h"
#include "imaging/histogramplot.h"
#include "mainframe/mainframe.h"
#include "support/app.h"
#include "support/frames.h"
#include "support/livestream.h"
#include "support/mainframeaccess.h"
#include "support/testhost.h"

#include <QAction>
#include <QTreeWidgetItemIterator>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using Access = CMainFrameTestAccess;

constexpr int kStation = 1;
constexpr int kAlgorithmId = 1;
constexpr int kFramesPerRepetition = 10;
constexpr int kWarmUpFrames = 10;
constexpr int kSoakFrames = 3000;
constexpr double kKbPerMb = 1024.0;
constexpr const rkbench::FrameSize& kFrame = rkbench::kFrame5mp;

// Binds the window to the host, clicks the task with id 1 in its tree and starts its camera.
void openOnTask(CMainFrame& window, rktest::TestHost& host)
{
    window.BindHost(&host, nullptr);
    window.FillSolutionTree();
    QTreeWidget* tree = Access::ui(window)->treeWidget;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(1, Qt::UserRole).toInt() == 1)
            tree->setCurrentItem(*it);
    }
    window.OnTreeItemClick();
    window.OnSnapImage();
}

// A grey frame as a camera lends it, noise in the pixels.
QImage greyFrame()
{
    QImage frame(kFrame.width, kFrame.height, QImage::Format_Grayscale8);
    rkbench::noiseMat(kFrame, 1).copyTo(
        cv::Mat(kFrame.height, kFrame.width, CV_8UC1, frame.bits(), size_t(frame.bytesPerLine())));
    return frame;
}

// A camera thread that delivers one frame per request, or a burst of frames at full speed.
class CameraThread {
public:
    explicit CameraThread(rktest::TestCamera* target) : camera(target), worker([this] { loop(); }) {}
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
        openOnTask(window, host);
        autoRunAction = window.findChild<QAction*>(QStringLiteral("actionAutoRun"));
        rkbench::showExposed(&window);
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
        for (int i = 0; i < kWarmUpFrames; ++i)
            liveFrame(thread);
        QCoreApplication::processEvents();
        rkbench::resetPeakResident();
        const long before = rkbench::residentKb();
        const quint64 droppedBefore = window.droppedCameraFrames();
        const int runsBefore = algorithm->runCalls;
        thread.deliver(frame, kSoakFrames);
        while (!thread.idle() || Access::pendingCameraFrame(window).hasPending())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        std::printf("live soak: %llu of %d frames dropped, %d run\n",
                    static_cast<unsigned long long>(window.droppedCameraFrames() - droppedBefore), kSoakFrames,
                    algorithm->runCalls - runsBefore);
        return (rkbench::peakResidentKb() - before) / kKbPerMb;
    }
};

constexpr double kCameraFps = 120;
constexpr double kWarmUpSeconds = 0.5;
constexpr double kStreamSeconds = 2;
constexpr int kMeanPatch = 64; // the cheap algorithm's centre patch, pixels a side
constexpr rkbench::FrameSize kFrame1mp{"1mp", 1280, 1024};

QImage greyFrameOf(const rkbench::FrameSize& size)
{
    QImage frame(size.width, size.height, QImage::Format_Grayscale8);
    rkbench::noiseMat(size, 1).copyTo(
        cv::Mat(size.height, size.width, CV_8UC1, frame.bits(), size_t(frame.bytesPerLine())));
    return frame;
}

// What one stream at the camera's rate gave.
struct LiveResult {
    rkbench::StreamCounts stream;
    int shown = 0; // frames painted on screen
    int runs = 0;  // auto runs (ours only)
    double cpuSeconds = 0;
    double peakGrowthMb = 0;
    double shownFraction() const { return stream.offered ? double(shown) / stream.offered : 0; }
    double cpuPerShownMs() const { return shown ? 1e3 * cpuSeconds / shown : 0; }
};

// The designer's window with auto run on and a cheap algorithm selected (the mean of a patch in
// the middle of the run image, one number in the log), a camera streaming into it.
struct StreamRig {
    rktest::TestHost host;
    rktest::TestTask* task = nullptr;
    rktest::TestAlgorithm* algorithm = nullptr;
    rktest::TestCamera* camera = nullptr;
    CMainFrame window;

    StreamRig()
    {
        task = host.solutionManager.addSolution(1, "S")->addTask(1, kStation, "T");
        algorithm = task->addAlgorithm(kAlgorithmId, "Mean");
        ParamInfo* mean = algorithm->addOutput(1, "mean", DOUBLE, 0.0);
        algorithm->onRun = [this, mean](rktest::TestAlgorithm*) {
            const cv::Mat& image = task->info.runImage;
            const cv::Rect patch((image.cols - kMeanPatch) / 2, (image.rows - kMeanPatch) / 2, kMeanPatch, kMeanPatch);
            mean->value = cv::mean(image(patch & cv::Rect(0, 0, image.cols, image.rows)))[0];
        };
        camera = host.cameraManager.addCamera(kStation);
        openOnTask(window, host);
        window.findChild<QAction*>(QStringLiteral("actionAutoRun"))->setChecked(true);
        rkbench::showExposed(&window);
    }

    QSize viewSize() { return Access::ui(window)->gv_input->size(); }

    LiveResult stream(const QImage& frame, double seconds)
    {
        rkImgViewer* input = Access::ui(window)->gv_input;
        rkbench::NewPixmapPaints paints(
            input->viewport(), [input] { return input->pixmapItem ? input->pixmapItem->pixmap().cacheKey() : 0; });
        LiveResult result;
        const int runsBefore = algorithm->runCalls;
        const long residentBefore = rkbench::residentKb();
        rkbench::resetPeakResident();
        const double cpuBefore = rkbench::processCpuSeconds();
        result.stream =
            rkbench::streamFrames(frame, kCameraFps, seconds, [this](const QImage& f) { camera->deliver(f); });
        result.cpuSeconds = rkbench::processCpuSeconds() - cpuBefore;
        result.peakGrowthMb = (rkbench::peakResidentKb() - residentBefore) / kKbPerMb;
        result.shown = paints.count;
        result.runs = algorithm->runCalls - runsBefore;
        return result;
    }
};

// The same stream through the bare path.
LiveResult streamBare(const QImage& frame, QSize viewSize, double seconds)
{
    rkbench::BareLiveView bare(frame.width(), frame.height(), viewSize);
    rkbench::showExposed(bare.viewport()->window());
    rkbench::streamFrames(frame, kCameraFps, kWarmUpSeconds, [&bare](const QImage& f) { bare.offer(f); });
    rkbench::NewPixmapPaints paints(bare.viewport(), [&bare] { return bare.shownKey(); });
    LiveResult result;
    const double cpuBefore = rkbench::processCpuSeconds();
    result.stream = rkbench::streamFrames(frame, kCameraFps, seconds, [&bare](const QImage& f) { bare.offer(f); });
    result.cpuSeconds = rkbench::processCpuSeconds() - cpuBefore;
    result.shown = paints.count;
    return result;
}

void printLive(const char* side, const rkbench::FrameSize& size, const LiveResult& r)
{
    std::printf("live %s %s: %d offered, %d delivered, %d shown (%.1f/s), %d runs, %.2f ms CPU per shown frame, "
                "peak +%.1f MB\n",
                size.label, side, r.stream.offered, r.stream.delivered, r.shown, r.shown / kStreamSeconds, r.runs,
                r.cpuPerShownMs(), r.peakGrowthMb);
}

// The window streams after a warm-up at the same rate (its pool then holds warm buffers).
LiveResult streamOurs(StreamRig& rig, const QImage& frame)
{
    rig.stream(frame, kWarmUpSeconds);
    return rig.stream(frame, kStreamSeconds);
}

// The rig belongs to the caller, which destroys it while the application still exists.
void registerStreamReadings(StreamRig* rig, const rkbench::FrameSize& size, bool targets)
{
    const std::string label = size.label;
    auto frame = std::make_shared<QImage>(greyFrameOf(size));
    auto shown = [rig, frame, size] {
        const LiveResult r = streamOurs(*rig, *frame);
        printLive("ours", size, r);
        return r.shownFraction();
    };
    if (targets)
        rkbench::registerReadingAtLeast("live_" + label + "_120fps_shown", 0.95, shown);
    else
        rkbench::registerReading("live_" + label + "_120fps_shown", rkbench::kNoTarget, shown);
    if (targets) {
        // Flat memory: less than one more frame at the peak once the stream runs.
        rkbench::registerReading("live_" + label + "_120fps_rss_mb", 20, [rig, frame, size] {
            const LiveResult r = streamOurs(*rig, *frame);
            printLive("ours", size, r);
            return r.peakGrowthMb;
        });
    }
    auto order = std::make_shared<int>(0);
    rkbench::registerReading("live_" + label + "_cpu_per_frame", targets ? 1.5 : rkbench::kNoTarget,
                             [rig, frame, size, order] {
                                 // Which side streams first alternates from repetition to repetition.
                                 LiveResult ours;
                                 LiveResult bare;
                                 if ((*order)++ % 2 == 0) {
                                     ours = streamOurs(*rig, *frame);
                                     bare = streamBare(*frame, rig->viewSize(), kStreamSeconds);
                                 } else {
                                     bare = streamBare(*frame, rig->viewSize(), kStreamSeconds);
                                     ours = streamOurs(*rig, *frame);
                                 }
                                 printLive("ours", size, ours);
                                 printLive("bare", size, bare);
                                 const double bareMs = bare.cpuPerShownMs();
                                 return bareMs > 0 ? ours.cpuPerShownMs() / bareMs : 0;
                             });
}

// The window, its camera thread and the histogram window the pairs use.
struct Pairs {
    Rig rig;
    CameraThread thread{rig.camera};
    rk::CDsgHistogramWnd histogram{&rig.window};
    cv::Mat image = rkbench::noiseMat(kFrame, 1);
};

std::shared_ptr<void> registerLivePairs()
{
    auto owned = std::make_shared<Pairs>();
    Pairs* p = owned.get();

    rkbench::PairOptions frames;
    frames.iterations = kFramesPerRepetition;
    rkbench::registerPair("live_frame_5mp", 1.2,
                          {[p] { p->rig.liveFrame(p->thread); },
                           [p] {
                               p->rig.autoRunAction->setChecked(true);
                           }},
                          {[p] { p->rig.manualFrame(p->thread); },
                           [p] {
                               p->rig.autoRunAction->setChecked(false);
                           }},
                          frames);

    rkbench::registerPair("histogram_5mp", 1.5,
                          {[p] {
                               p->histogram.setImage(p->image);
                               p->histogram.plot()->repaint();
                           },
                           [p] {
                               if (!p->histogram.isVisible())
                                   rkbench::showExposed(&p->histogram);
                           }},
                          {[p] {
                               cv::Mat bins;
                               const int channel = 0;
                               const int size = rk::kHistogramBins;
                               const float span[] = {0.0f, 256.0f};
                               const float* ranges[] = {span};
                               cv::calcHist(&p->image, 1, &channel, cv::noArray(), bins, 1, &size, ranges);
                               benchmark::DoNotOptimize(bins.data);
                           },
                           {}},
                          frames);

    rkbench::registerReading("live_soak_3000_frames_rss_mb", 20, [p] {
        p->histogram.hide();
        return p->rig.soakGrowthMb(p->thread);
    });

    auto streams = std::make_shared<StreamRig>();
    registerStreamReadings(streams.get(), rkbench::kFrame20mp, true);
    registerStreamReadings(streams.get(), rkbench::kFrame5mp, false);
    registerStreamReadings(streams.get(), kFrame1mp, false);
    return std::make_shared<std::pair<std::shared_ptr<Pairs>, std::shared_ptr<StreamRig>>>(owned, streams);
}

} // namespace

int main(int argc, char** argv) { return rkbench::runWithApplication(argc, argv, registerLivePairs); }
