// SPDX-License-Identifier: Apache-2.0
// Verdicts in the main window: the limits file and dialog, the badge over the output viewer,
// the verdict part of the log, and the live counts of camera frames in the status bar.
#include "mainframe/mainframe.h"

#include "imaging/screenfit.h"
#include "imaging/viewerhelpers.h"
#include "mainframe/algorithmpanel.h"
#include "mainframe/imageinput.h"
#include "mainframe/livepanel.h"
#include "mainframe/parampanel.h"
#include "mainframe/runlog.h"
#include "params/hostlist.h"
#include "ui_mainframe.h"
#include "validation/dsglimitsdlg.h"
#include "validation/dsgvalidatewnd.h"
#include "validation/verdictbadge.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

namespace {
const char* const kLimitsFileName = "limits.json";
} // namespace

void CMainFrame::setUpVerdicts()
{
    verdictBadge = new rk::VerdictBadge(ui->gv_output);
    liveCountsButton = new QPushButton(this);
    liveCountsButton->setObjectName(QStringLiteral("button_liveCounts"));
    liveCountsButton->setFlat(true);
    liveCountsButton->setToolTip(tr("点击清零"));
    liveCountsButton->hide();
    ui->statusBar->addPermanentWidget(liveCountsButton);
    connect(liveCountsButton, &QPushButton::clicked, this, [this]() {
        liveCounts.reset();
        liveCountsButton->setText(liveCounts.text());
    });
    connect(algorithmPanel.get(), &rk::AlgorithmPanel::sgLimitsRequested, this, &CMainFrame::editLimits);

    ui->toolButton_validate->setDefaultAction(ui->actionValidate);
    connect(ui->actionValidate, &QAction::triggered, this, &CMainFrame::showValidation);
    connect(ui->treeWidget, &QTreeWidget::itemClicked, this, &CMainFrame::followValidationTarget);
    connect(algorithmPanel->table(), &QTableWidget::itemSelectionChanged, this, &CMainFrame::followValidationTarget);
    connect(paramPanel.get(), &rk::ParamPanel::sgParamEditAccepted, this, &CMainFrame::autoValidate);
    connect(algorithmPanel.get(), &rk::AlgorithmPanel::sgParamsImported, this, &CMainFrame::autoValidate);
}

void CMainFrame::setLimitsFile(const QString& path)
{
    limitsFile = rk::LimitsFile(path);
    limitsLoaded = true;
    limitsFile.load();
    reportBrokenLimits();
}

void CMainFrame::loadLimitsOnce()
{
    if (limitsLoaded)
        return;
    // Beside set.ini: the current directory is the designer's settings folder.
    setLimitsFile(QDir::current().absoluteFilePath(QLatin1String(kLimitsFileName)));
}

void CMainFrame::reportBrokenLimits()
{
    if (limitsFile.error().isEmpty() || limitsFile.brokenReported())
        return;
    limitsFile.markReported();
    OnShowStatus(tr("判定条件文件无法读取，按无判定条件处理：%1").arg(limitsFile.error()));
}

rk::CDsgLimitsDlg& CMainFrame::limitsDialog()
{
    if (!limitsDlg)
        limitsDlg = new rk::CDsgLimitsDlg(this);
    return *limitsDlg;
}

bool CMainFrame::editLimits()
{
    const InspectionTaskInfo* info = context.currentTask ? context.currentTask->GetInfo() : nullptr;
    IAlgorithm* algorithm = algorithmPanel->currentRow().algorithm;
    if (!info || !algorithm)
        return false;
    loadLimitsOnce();
    QList<rk::LimitOutput> outputs;
    for (const ParamInfo* record : rk::hostList(algorithm, &IAlgorithm::EnumOutputParams))
        if (record)
            outputs.append({record->name, record->type, rk::runLogValueText(record->type, record->value)});
    const AlgorithmInfo* algorithmInfo = algorithm->GetInfo();
    const QString name = algorithmInfo ? tr(algorithmInfo->name.toLocal8Bit().constData()) : QString();
    rk::AlgorithmLimits limits = limitsFile.limits(info->name, algorithm->GetId());
    if (!limitsDialog().editLimits(name, outputs, &limits))
        return true;
    QString why;
    if (!limitsFile.setLimits(info->name, algorithm->GetId(), limits, &why))
        OnShowStatus(tr("判定条件无法保存：%1").arg(why));
    autoValidate();
    return true;
}

QString CMainFrame::judgeRun(IAlgorithm* algorithm, bool succeeded, const QList<rk::JudgedOutput>& outputs)
{
    const InspectionTaskInfo* info = context.currentTask ? context.currentTask->GetInfo() : nullptr;
    const rk::AlgorithmLimits limits = info ? limitsFile.limits(info->name, algorithm->GetId()) : rk::AlgorithmLimits();
    const rk::Judgement judgement = rk::judgeRun(succeeded, outputs, limits);
    lastRunVerdict = judgement.verdict;
    verdictBadge->showVerdict(judgement.verdict);
    return rk::verdictLogPart(judgement.verdict, judgement.failedLimit);
}

void CMainFrame::countLiveVerdict()
{
    if (lastRunVerdict == rk::Verdict::None)
        return;
    liveCounts.add(lastRunVerdict);
    liveCountsButton->setText(liveCounts.text());
    liveCountsButton->show();
}

rk::CDsgValidateWnd* CMainFrame::showValidation()
{
    if (!validateWnd) {
        validateWnd = new rk::CDsgValidateWnd(this);
        validateWnd->setLimits(&limitsFile);
        validateWnd->setImageListSource([this]() {
            QStringList paths;
            for (int i = 0; i < ui->listWidget->count(); ++i)
                paths.append(ui->listWidget->item(i)->data(Qt::UserRole).toString());
            return paths;
        });
        connect(validateWnd, &rk::CDsgValidateWnd::sgRunningChanged, this, [this](bool running) {
            validationRunning = running;
            // A validation run owns the task's images until it ends.
            livePanel->setAutoRunBlocked(running);
        });
        connect(validateWnd, &rk::CDsgValidateWnd::sgShowImage, this, &CMainFrame::showValidatedImage);
    }
    followValidationTarget();
    rk::fitIntoScreen(validateWnd);
    validateWnd->show();
    validateWnd->raise();
    validateWnd->activateWindow();
    return validateWnd;
}

void CMainFrame::followValidationTarget()
{
    if (!validateWnd)
        return;
    IAlgorithm* algorithm = algorithmPanel->currentRow().algorithm;
    if (!algorithm && context.currentTask)
        algorithm = context.currentTask->GetSelectedAlgorithm();
    validateWnd->setTarget(context.currentTask, algorithm);
}

void CMainFrame::showValidatedImage(const QString& path)
{
    InspectionTaskInfo* info = context.currentTask ? context.currentTask->GetInfo() : nullptr;
    if (!info || validationRunning)
        return;
    info->workingImage = rk::readGreyImage(path);
    if (livePanel->showInputImage(info->workingImage))
        info->imageName = rk::fileNameOfPath(path);
    OnRunAlgo();
}

void CMainFrame::autoValidate()
{
    if (validateWnd && validateWnd->isVisible() && validateWnd->autoValidate())
        validateWnd->runAll();
}
