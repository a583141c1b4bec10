// SPDX-License-Identifier: Apache-2.0
// Live tuning: a 5 MP grey camera frame from a worker thread through auto run until it is shown
// in both viewers, against the manual path of the same work (the frame shown, then OnRunAlgo);
// updating the histogram window for a new 5 MP image against cv::calcHist alone; and a soak of
// 3,000 frames at the camera's fastest rate, whose resident memory must stay flat.

#include "imaging/dsghistogramwnd.h"
#include "imaging/histogramplot.h"
#include "mainframe/mainframe.h"
#include "support/app.h"
#include "support/frames.h"
#include "support/mainframeaccess.h"
#include "support/testhost.h"

#include <QAction>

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
    return owned;
}

} // namespace

int main(int argc, char** argv) { return rkbench::runWithApplication(argc, argv, registerLivePairs); }
