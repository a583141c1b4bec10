// SPDX-License-Identifier: Apache-2.0
// Live tuning of the main window: auto run after every change and camera frame, the run time
// and frame rate in the status bar, and the histogram window that follows the input image. The
// window tells it what happened (an image shown, a frame taken, a run's time) and runs the
// selected algorithm when it asks for a run.
#ifndef MAINFRAME_LIVEPANEL_H
#define MAINFRAME_LIVEPANEL_H

#include "imaging/dsghistogramwnd.h"
#include "mainframe/livestatus.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPair>
#include <QScopedValueRollback>

#include <opencv2/core.hpp>

class QAction;
class QLabel;
class QStatusBar;
class rkImgViewer;

namespace rk {

class AlgorithmPanel;
struct WindowContext;

class CameraFeed;

class LivePanel : public QObject {
    Q_OBJECT
public:
    // The form's parts live tuning works with; the window owns them all.
    struct Widgets {
        QAction* autoRun = nullptr;   // checkable
        QAction* histogram = nullptr; // opens the histogram window
        QStatusBar* statusBar = nullptr;
        rkImgViewer* input = nullptr;
        QWidget* window = nullptr; // parent of the status labels and the histogram window
    };
    LivePanel(const Widgets& widgets, const WindowContext& context, const AlgorithmPanel& algorithms,
              const rk::CameraFeed& feed);

    // Asks for a run of the selected algorithm row (sgRunRequested) when auto run is on, not
    // held back, and there are a task, an algorithm row and a working image; true if it asked.
    bool autoRun();
    // While the returned object lives, changes do not trigger runs (an operation that runs by
    // itself, a refresh of the tree), and a run that is going on is not started again.
    [[nodiscard]] QScopedValueRollback<bool> holdAutoRun() { return QScopedValueRollback<bool>(autoRunHeld, true); }
    // While blocked (a validation run owns the task's images), changes do not trigger runs.
    void setAutoRunBlocked(bool blocked) { autoRunBlocked = blocked; }
    [[nodiscard]] QScopedValueRollback<bool> runGoingOn() { return QScopedValueRollback<bool>(runInProgress, true); }

    // Shows an image in the input viewer and follows it; true if shown (not empty).
    bool showInputImage(const cv::Mat& image);
    // The input viewer shows this image now (empty: none); the open histogram window follows.
    void followInputImage(const cv::Mat& image);
    // A camera frame was taken: it runs live when auto run allows, and is then counted for the
    // frame-rate text. True if it ran.
    bool cameraFrameShown();
    void showRunTime(qint64 nanoseconds);

signals:
    // The window runs the selected algorithm row's algorithm (OnRunAlgo).
    void sgRunRequested();
    // The image the input viewer shows now, for what else follows it.
    void sgInputImageShown(const cv::Mat& image);
    // The histogram window was made (on its first opening), for the tools that work with it.
    void sgHistogramCreated(rk::CDsgHistogramWnd* window);

private:
    void setAutoRun(bool on);
    void onAlgorithmSelectionChanged();
    void showHistogram();
    void countLiveFrame();

    Widgets widgets;
    const WindowContext& context;
    const AlgorithmPanel& algorithms;
    const rk::CameraFeed& feed;
    rk::CDsgHistogramWnd* histogramWnd = nullptr; // created on first use, a child window of the window
    QLabel* runTimeLabel = nullptr;
    QLabel* frameRateLabel = nullptr;
    quint64 droppedBeforeLive = 0; // camera frames dropped before auto run was last turned on
    rk::FrameRateMeter frameRate;
    QElapsedTimer liveClock;
    bool autoRunHeld = false;
    bool runInProgress = false;
    bool autoRunBlocked = false;
    // The algorithm row (row, algorithm id) seen last, so only a change of row triggers a run.
    QPair<int, int> seenAlgorithmRow{-1, -1};
};

} // namespace rk

#endif // MAINFRAME_LIVEPANEL_H
