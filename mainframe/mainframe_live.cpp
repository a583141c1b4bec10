// SPDX-License-Identifier: Apache-2.0
// Live tuning is a panel of the window (livepanel.h) beside the measuring tools over the input
// viewer (tuningtools.h); the window wires them to its form, its panels and its runs.
#include "mainframe/mainframe.h"

#include "mainframe/algorithmpanel.h"
#include "mainframe/livelog.h"
#include "mainframe/livepanel.h"
#include "mainframe/parampanel.h"
#include "mainframe/tuningtools.h"
#include "ui_mainframe.h"

#include <QTableWidget>

void CMainFrame::setUpLiveTuning()
{
    ui->toolButton_autoRun->setDefaultAction(ui->actionAutoRun);
    ui->toolButton_histogram->setDefaultAction(ui->actionHistogram);
    ui->toolButton_lineProfile->setDefaultAction(ui->actionLineProfile);
    tuningTools = std::make_unique<rk::TuningTools>(ui->actionLineProfile, ui->gv_input, this);
    // The ROI outlines over the input image show the selected algorithm's ROIs as they are now:
    // after a change of the selected row (before a run it may start), an accepted edit and
    // parameters the host took from a file.
    auto outlineRois = [this] {
        tuningTools->showRoisOf(algorithmPanel->currentRow().algorithm);
    };
    connect(algorithmPanel->table(), &QTableWidget::itemSelectionChanged, this, outlineRois);
    connect(paramPanel.get(), &rk::ParamPanel::sgParamEditAccepted, this, outlineRois);
    connect(algorithmPanel.get(), &rk::AlgorithmPanel::sgParamsImported, this, outlineRois);
    connect(tuningTools.get(), &rk::TuningTools::sgApplyNumbers, paramPanel.get(), &rk::ParamPanel::writeNumbers);

    runLog = std::make_unique<rk::LiveLog>(ui->textEdit);
    livePanel = std::make_unique<rk::LivePanel>(
        rk::LivePanel::Widgets{ui->actionAutoRun, ui->actionHistogram, ui->statusBar, ui->gv_input, this}, context,
        *algorithmPanel, cameraFeed);
    connect(livePanel.get(), &rk::LivePanel::sgRunRequested, this, &CMainFrame::OnRunAlgo);
    connect(livePanel.get(), &rk::LivePanel::sgInputImageShown, tuningTools.get(), &rk::TuningTools::followImage);
    connect(livePanel.get(), &rk::LivePanel::sgHistogramCreated, tuningTools.get(), &rk::TuningTools::attachHistogram);
    // An edit accepted in the parameter dialog (ROI edits included); parameters the host took
    // from a file.
    connect(paramPanel.get(), &rk::ParamPanel::sgParamEditAccepted, livePanel.get(), &rk::LivePanel::autoRun);
    connect(algorithmPanel.get(), &rk::AlgorithmPanel::sgParamsImported, livePanel.get(), &rk::LivePanel::autoRun);
    // With auto run on, each wheel step on a value cell's spin box is written (and so runs).
    paramPanel->setStepsWritten(ui->actionAutoRun->isChecked());
    connect(ui->actionAutoRun, &QAction::toggled, paramPanel.get(), &rk::ParamPanel::setStepsWritten);
}
