// SPDX-License-Identifier: Apache-2.0
// Live tuning: auto run after every change and camera frame, the run time and frame rate in
// the status bar, and the histogram window that follows the input image.
#include "mainframe/mainframe.h"

#include "imaging/dsghistogramwnd.h"
#include "imaging/viewerhelpers.h"
#include "mainframe/algorithmpanel.h"
#include "mainframe/parampanel.h"
#include "mainframe/tuningtools.h"
#include "ui_mainframe.h"

#include <QLabel>
#include <QStatusBar>

void CMainFrame::setUpLiveTuning()
{
    ui->toolButton_autoRun->setDefaultAction(ui->actionAutoRun);
    ui->toolButton_histogram->setDefaultAction(ui->actionHistogram);
    ui->toolButton_lineProfile->setDefaultAction(ui->actionLineProfile);
    tuningTools = std::make_unique<rk::TuningTools>(ui->actionLineProfile, ui->gv_input, this);
    connect(ui->actionAutoRun, &QAction::toggled, this, &CMainFrame::setAutoRun);
    connect(ui->actionHistogram, &QAction::triggered, this, &CMainFrame::showHistogram);
    // A change of the selected row, by click or key; an edit accepted in the parameter dialog
    // (ROI edits included); parameters the host took from a file.
    connect(algorithmPanel->table(), &QTableWidget::itemSelectionChanged, this,
            &CMainFrame::onAlgorithmSelectionChanged);
    connect(paramPanel.get(), &ParamPanel::sgParamEditAccepted, this, &CMainFrame::autoRun);
    // The ROI outlines over the input image show the selected algorithm's ROIs as they are now.
    auto outlineRois = [this] {
        tuningTools->showRoisOf(algorithmPanel->currentRow().algorithm);
    };
    connect(paramPanel.get(), &ParamPanel::sgParamEditAccepted, this, outlineRois);
    connect(algorithmPanel.get(), &AlgorithmPanel::sgParamsImported, this, outlineRois);
    connect(tuningTools.get(), &rk::TuningTools::sgApplyNumbers, paramPanel.get(), &ParamPanel::writeNumbers);
    connect(algorithmPanel.get(), &AlgorithmPanel::sgParamsImported, this, &CMainFrame::autoRun);

    runTimeLabel = new QLabel(this);
    runTimeLabel->setObjectName(QStringLiteral("label_runTime"));
    frameRateLabel = new QLabel(this);
    frameRateLabel->setObjectName(QStringLiteral("label_frameRate"));
    ui->statusBar->addPermanentWidget(frameRateLabel);
    ui->statusBar->addPermanentWidget(runTimeLabel);
    // The rate of a stream that ended means nothing any more.
    connect(&cameraFeed, &rk::CameraFeed::runningChanged, frameRateLabel, [this](bool running) {
        if (!running)
            frameRateLabel->clear();
    });
    liveClock.start();
}

void CMainFrame::setAutoRun(bool on)
{
    // Frame rate and dropped frames count from the moment live mode starts.
    droppedBeforeLive = droppedCameraFrames();
    frameRate.reset(liveClock.elapsed());
    if (!on)
        frameRateLabel->clear();
}

bool CMainFrame::autoRun()
{
    // A validation run owns the task's images until it ends.
    if (!ui->actionAutoRun->isChecked() || autoRunHeld || runInProgress || validationRunning)
        return false;
    const InspectionTaskInfo* info = context.currentTask ? context.currentTask->GetInfo() : nullptr;
    if (!info || info->workingImage.empty() || !algorithmPanel->currentRow().algorithm)
        return false;
    OnRunAlgo();
    return true;
}

void CMainFrame::onAlgorithmSelectionChanged()
{
    tuningTools->showRoisOf(algorithmPanel->currentRow().algorithm);
    const QTableWidgetItem* item = algorithmPanel->currentRow().item;
    const QPair<int, int> row(item ? item->row() : -1, item ? item->data(Qt::UserRole).toInt() : -1);
    if (row == seenAlgorithmRow)
        return;
    seenAlgorithmRow = row;
    autoRun();
}

bool CMainFrame::showInputImage(const cv::Mat& image)
{
    const bool shown = showMatInViewer(image, ui->gv_input);
    followInputImage(shown ? image : cv::Mat());
    return shown;
}

void CMainFrame::followInputImage(const cv::Mat& image)
{
    tuningTools->followImage(image);
    // A closed histogram window costs nothing; it reads the viewer's image when it opens.
    if (histogramWnd && histogramWnd->isVisible())
        histogramWnd->setImage(image);
}

void CMainFrame::showHistogram()
{
    if (!histogramWnd) {
        histogramWnd = new CDsgHistogramWnd(this);
        tuningTools->attachHistogram(histogramWnd);
    }
    if (histogramWnd->isVisible()) {
        histogramWnd->raise();
        histogramWnd->activateWindow();
        return;
    }
    const QImage* shown = ui->gv_input->pixmapItem ? ui->gv_input->shownImage() : nullptr;
    histogramWnd->setImage(shown ? *shown : QImage());
    histogramWnd->show();
}

void CMainFrame::countLiveFrame()
{
    const qint64 now = liveClock.elapsed();
    if (frameRate.frameShown(now))
        frameRateLabel->setText(
            rk::frameRateText(frameRate.framesPerSecond(now), droppedCameraFrames() - droppedBeforeLive));
}

void CMainFrame::showRunTime(qint64 nanoseconds) { runTimeLabel->setText(rk::runTimeText(nanoseconds)); }
