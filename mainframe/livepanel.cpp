// SPDX-License-Identifier: Apache-2.0
#include "mainframe/livepanel.h"

#include "imaging/camerafeed.h"
#include "imaging/dsghistogramwnd.h"
#include "imaging/rkimgviewer.h"
#include "imaging/screenfit.h"
#include "imaging/viewerhelpers.h"
#include "mainframe/algorithmpanel.h"
#include "mainframe/windowcontext.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>

namespace rk {

LivePanel::LivePanel(const Widgets& widgets_, const WindowContext& context_, const AlgorithmPanel& algorithms_,
                     const rk::CameraFeed& feed_)
    : widgets(widgets_), context(context_), algorithms(algorithms_), feed(feed_)
{
    connect(widgets.autoRun, &QAction::toggled, this, &LivePanel::setAutoRun);
    connect(widgets.histogram, &QAction::triggered, this, &LivePanel::showHistogram);
    // A change of the selected row, by click or key.
    connect(algorithms.table(), &QTableWidget::itemSelectionChanged, this, &LivePanel::onAlgorithmSelectionChanged);

    runTimeLabel = new QLabel(widgets.window);
    runTimeLabel->setObjectName(QStringLiteral("label_runTime"));
    frameRateLabel = new QLabel(widgets.window);
    frameRateLabel->setObjectName(QStringLiteral("label_frameRate"));
    widgets.statusBar->addPermanentWidget(frameRateLabel);
    widgets.statusBar->addPermanentWidget(runTimeLabel);
    // The rate of a stream that ended means nothing any more.
    connect(&feed, &rk::CameraFeed::runningChanged, frameRateLabel, [this](bool running) {
        if (!running)
            frameRateLabel->clear();
    });
    liveClock.start();
}

void LivePanel::setAutoRun(bool on)
{
    // Frame rate and dropped frames count from the moment live mode starts.
    droppedBeforeLive = feed.dropped();
    frameRate.reset(liveClock.elapsed());
    if (!on)
        frameRateLabel->clear();
}

bool LivePanel::autoRun()
{
    if (!widgets.autoRun->isChecked() || autoRunHeld || runInProgress || autoRunBlocked)
        return false;
    const InspectionTaskInfo* info = context.currentTask ? context.currentTask->GetInfo() : nullptr;
    if (!info || info->workingImage.empty() || !algorithms.currentRow().algorithm)
        return false;
    emit sgRunRequested();
    return true;
}

void LivePanel::onAlgorithmSelectionChanged()
{
    const QTableWidgetItem* item = algorithms.currentRow().item;
    const QPair<int, int> row(item ? item->row() : -1, item ? item->data(Qt::UserRole).toInt() : -1);
    if (row == seenAlgorithmRow)
        return;
    seenAlgorithmRow = row;
    autoRun();
}

bool LivePanel::showInputImage(const cv::Mat& image)
{
    const bool shown = showMatInViewer(image, widgets.input);
    followInputImage(shown ? image : cv::Mat());
    return shown;
}

void LivePanel::followInputImage(const cv::Mat& image)
{
    emit sgInputImageShown(image);
    // A closed histogram window costs nothing; it reads the viewer's image when it opens.
    if (histogramWnd && histogramWnd->isVisible())
        histogramWnd->setImage(image);
}

bool LivePanel::cameraFrameShown()
{
    if (!autoRun())
        return false;
    countLiveFrame();
    return true;
}

void LivePanel::showHistogram()
{
    if (!histogramWnd) {
        histogramWnd = new rk::CDsgHistogramWnd(widgets.window);
        emit sgHistogramCreated(histogramWnd);
    }
    if (histogramWnd->isVisible()) {
        histogramWnd->raise();
        histogramWnd->activateWindow();
        return;
    }
    const QImage* shown = widgets.input->pixmapItem ? widgets.input->shownImage() : nullptr;
    histogramWnd->setImage(shown ? *shown : QImage());
    rk::fitIntoScreen(histogramWnd);
    histogramWnd->show();
}

void LivePanel::countLiveFrame()
{
    const qint64 now = liveClock.elapsed();
    if (frameRate.frameShown(now))
        frameRateLabel->setText(rk::frameRateText(frameRate.framesPerSecond(now), feed.dropped() - droppedBeforeLive));
}

void LivePanel::showRunTime(qint64 nanoseconds) { runTimeLabel->setText(rk::runTimeText(nanoseconds)); }

} // namespace rk
