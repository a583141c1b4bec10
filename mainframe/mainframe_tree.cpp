// SPDX-License-Identifier: Apache-2.0
// The solution explorer: filling the tree, taking over the selection, refreshing the views
// for the current task and marking the host's run solution.
#include "mainframe/mainframe.h"

#include "imagefiles/imagefiles.h"
#include "mainframe/algorithmpanel.h"
#include "mainframe/calibration.h"
#include "mainframe/livelog.h"
#include "mainframe/livepanel.h"
#include "mainframe/parampanel.h"
#include "mainframe/solutiontree.h"
#include "mainframe/tablecells.h"
#include "params/hostlist.h"
#include "ui_mainframe.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QTextOption>

#include <opencv2/imgcodecs.hpp>

#include <vector>

namespace {

// A station node shares the solution kind because it also carries its solution's id, so selecting
// it acts like selecting the solution.
constexpr int kNodeKindSolution = 0; // solution and station nodes
constexpr int kNodeKindTask = 1;
constexpr int kKindColumn = 1;

// Column 0 holds the id and column 1 the kind. The id alone is ambiguous, since a solution and a
// task may have the same number; SyncSelection reads the kind first.
void setNodeData(QTreeWidgetItem* node, int id, int kind)
{
    node->setData(0, Qt::UserRole, id);
    node->setData(kKindColumn, Qt::UserRole, kind);
}

// Compares ids rather than pointers, and a null run solution means that none is marked.
bool isRunSolution(ISolutionManager* manager, ISolution* solution)
{
    ISolution* run = manager->GetRunSolution();
    return run && run->GetId() == solution->GetId();
}

QString solutionName(ISolution* solution)
{
    const SolutionInfo* info = solution->GetInfo();
    return info ? info->name : QString();
}

} // namespace

bool CMainFrame::FillSolutionTree()
{
    if (!solutionManager || !ui || !ui->treeWidget)
        return false;
    calibTask = nullptr;

    QTreeWidget* tree = ui->treeWidget;
    tree->clear();
    tree->setCurrentItem(nullptr);

    paramPanel->prepare();
    algorithmPanel->prepare();
    ui->listWidget->clear();
    ui->textEdit->setWordWrapMode(QTextOption::NoWrap);

    // Each solution's subtree is built detached and added to the tree in one go: nodes made
    // inside the tree would each notify the view, of their insertion and of every data role.
    const std::vector<ISolution*> solutions = rk::hostList(solutionManager, &ISolutionManager::EnumSolutions);
    QList<QTreeWidgetItem*> solutionNodes;
    QTreeWidgetItem* firstNode = nullptr;
    QTreeWidgetItem* runNode = nullptr;
    for (size_t i = 0; i < solutions.size(); ++i) {
        ISolution* solution = solutions[i];
        if (!solution)
            continue;
        const bool isRun = isRunSolution(solutionManager, solution);
        auto* solutionNode = new QTreeWidgetItem;
        solutionNode->setText(0, solutionName(solution) + (isRun ? rk::checkMark() : QString()));
        setNodeData(solutionNode, solution->GetId(), kNodeKindSolution);

        QList<InspectionTaskInfo*> records;
        for (const QString& name : solution->GetTaskNames()) {
            IInspectionTask* task = solution->FindTask(name);
            InspectionTaskInfo* info = task ? task->GetInfo() : nullptr;
            if (!info)
                continue;
            info->id = task->GetId();
            records.append(info);
        }
        for (const rk::StationTasks& station : rk::orderStationTasks(records)) {
            auto* stationNode = new QTreeWidgetItem(solutionNode);
            stationNode->setText(0, tr("工位%1").arg(station.station));
            setNodeData(stationNode, solution->GetId(), kNodeKindSolution);
            for (InspectionTaskInfo* info : station.tasks) {
                auto* taskNode = new QTreeWidgetItem(stationNode);
                taskNode->setText(0, info->name);
                setNodeData(taskNode, info->id, kNodeKindTask);
            }
        }

        solutionNodes.append(solutionNode);
        if (i == 0)
            firstNode = solutionNode;
        if (isRun)
            runNode = solutionNode;
    }
    tree->addTopLevelItems(solutionNodes);
    if (firstNode)
        tree->setCurrentItem(firstNode);
    if (runNode) {
        tree->setCurrentItem(runNode);
        runNode->setExpanded(true);
        tree->setCurrentItem(runNode);
    }
    restoreTreeState();

    if (!RefreshSelection())
        return false;
    modifiedTasks.clear();
    return true;
}

bool CMainFrame::SyncSelection()
{
    if (!solutionManager)
        return false;
    QTreeWidgetItem* node = ui->treeWidget->currentItem();
    if (!node)
        return true;

    const int kind = node->data(kKindColumn, Qt::UserRole).toInt();
    if (kind == kNodeKindSolution) {
        if (currentSolution)
            currentSolution->Leave();
        currentSolution = solutionManager->GetSolution(node->data(0, Qt::UserRole).toInt());
        if (!currentSolution)
            return false;
        currentSolution->Enter();
        context.currentTask = nullptr;
    } else if (kind == kNodeKindTask) {
        if (QTreeWidgetItem* parent = node->parent()) {
            currentSolution = solutionManager->GetSolution(parent->data(0, Qt::UserRole).toInt());
            if (!currentSolution)
                return false;
        }
        if (!currentSolution)
            return false;
        context.currentTask = currentSolution->GetTask(node->data(0, Qt::UserRole).toInt());
        if (!context.currentTask)
            return false;
        followStation();
    }
    followRecordingTask();
    return true;
}

void CMainFrame::clearViews()
{
    paramPanel->clear();
    algorithmPanel->clear();
    ui->listWidget->clear();
    ui->gv_input->clearImage();
    livePanel->followInputImage(cv::Mat());
    ui->gv_output->clearImage();
    runLog->flush();
    ui->textEdit->clear();
}

bool CMainFrame::RefreshSelection()
{
    if (!SyncSelection())
        return false;
    // Rebuilding the algorithm table selects a row; that is no change the user made.
    const QScopedValueRollback<bool> hold = livePanel->holdAutoRun();
    clearViews();
    IInspectionTask* task = context.currentTask;
    if (!task)
        return true;

    rk::swapCalibration(calibTask, calibImage, task);
    algorithmPanel->fill(task);

    InspectionTaskInfo* info = task->GetInfo();
    if (!info)
        return true;
    if (info->workingImage.empty() && currentSolution) {
        const QString file =
            rk::calibrationImagePath(QCoreApplication::applicationDirPath(), currentSolution->GetId(), task->GetId());
        // A missing file leaves the image empty (checked first to keep OpenCV from warning).
        if (QFileInfo::exists(file)) {
            info->workingImage = rk::imagefiles::read(file.toLocal8Bit().toStdString(), cv::IMREAD_GRAYSCALE);
            imageNames.remember(info->workingImage, QFileInfo(file).fileName());
        }
    }
    livePanel->showInputImage(info->workingImage);
    return true;
}

bool CMainFrame::OnTreeItemClick() { return RefreshSelection(); }

bool CMainFrame::OnSetRunSolution()
{
    QTreeWidgetItem* node = ui->treeWidget->currentItem();
    if (!currentSolution || !node || !solutionManager)
        return false;
    if (node->data(kKindColumn, Qt::UserRole).toInt() != kNodeKindSolution)
        return false;

    ISolution* run = solutionManager->GetRunSolution();
    ISolution* chosen = currentSolution;
    auto topLevelNode = [this](int id) -> QTreeWidgetItem* {
        for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = ui->treeWidget->topLevelItem(i);
            if (item->data(0, Qt::UserRole).toInt() == id)
                return item;
        }
        return nullptr;
    };
    auto setNodeText = [&](ISolution* solution, bool marked) {
        if (QTreeWidgetItem* item = topLevelNode(solution->GetId()))
            item->setText(0, solutionName(solution) + (marked ? rk::checkMark() : QString()));
    };

    if (run && run->GetId() == chosen->GetId()) {
        solutionManager->SetRunSolution(-1);
        setNodeText(chosen, false);
        markChanged();
        return true;
    }
    if (run)
        setNodeText(run, false);
    solutionManager->SetRunSolution(chosen->GetId());
    setNodeText(chosen, true);
    markChanged();
    return true;
}
