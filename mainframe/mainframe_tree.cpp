// The solution explorer: filling the tree, taking over the selection, refreshing the views
// for the current task and marking the host's run solution.
#include "mainframe/mainframe.h"

#include "mainframe/calibration.h"
#include "mainframe/solutiontree.h"
#include "plugin/hostlist.h"
#include "ui_mainframe.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QTextOption>

#include <opencv2/imgcodecs.hpp>

#include <vector>

namespace {

constexpr int kNodeKindSolution = 0; // solution and station nodes
constexpr int kNodeKindTask = 1;
constexpr int kKindColumn = 1;

QString runMark()
{
    return QObject::tr("(√)");
}

void setNodeData(QTreeWidgetItem* node, int id, int kind)
{
    node->setData(0, Qt::UserRole, id);
    node->setData(kKindColumn, Qt::UserRole, kind);
}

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

    ui->tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->tableWidget->verticalHeader()->setVisible(false);
    ui->tableWidget_2->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableWidget_2->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->tableWidget_2->verticalHeader()->setVisible(false);
    ui->tableWidget_2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int section = 0; section < 3; ++section)
        ui->tableWidget_2->horizontalHeader()->setSectionResizeMode(section, QHeaderView::ResizeToContents);
    ui->listWidget->clear();
    ui->textEdit->setWordWrapMode(QTextOption::NoWrap);

    const std::vector<ISolution*> solutions = rk::hostList(solutionManager, &ISolutionManager::EnumSolutions);
    for (size_t i = 0; i < solutions.size(); ++i) {
        ISolution* solution = solutions[i];
        if (!solution)
            continue;
        const bool isRun = isRunSolution(solutionManager, solution);
        auto* solutionNode = new QTreeWidgetItem(tree);
        solutionNode->setText(0, solutionName(solution) + (isRun ? runMark() : QString()));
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

        if (i == 0)
            tree->setCurrentItem(solutionNode);
        if (isRun) {
            tree->setCurrentItem(solutionNode);
            solutionNode->setExpanded(true);
            tree->setCurrentItem(solutionNode);
        }
    }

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
        currentTask = nullptr;
    } else if (kind == kNodeKindTask) {
        if (QTreeWidgetItem* parent = node->parent()) {
            currentSolution = solutionManager->GetSolution(parent->data(0, Qt::UserRole).toInt());
            if (!currentSolution)
                return false;
        }
        if (!currentSolution)
            return false;
        currentTask = currentSolution->GetTask(node->data(0, Qt::UserRole).toInt());
        if (!currentTask)
            return false;
    }
    return true;
}

void CMainFrame::clearViews()
{
    ui->tableWidget->setRowCount(0);
    ui->tableWidget->clearContents();
    ui->tableWidget_2->setRowCount(0);
    ui->tableWidget_2->clearContents();
    ui->listWidget->clear();
    ui->gv_input->clearImage();
    followInputImage(cv::Mat());
    ui->gv_output->clearImage();
    ui->textEdit->clear();
}

bool CMainFrame::RefreshSelection()
{
    if (!SyncSelection())
        return false;
    // Rebuilding the algorithm table selects a row; that is no change the user made.
    const QScopedValueRollback<bool> hold(autoRunHeld, true);
    clearViews();
    if (!currentTask)
        return true;

    rk::swapCalibration(calibTask, calibImage, currentTask);

    const std::vector<IAlgorithm*> algorithms = rk::hostList(currentTask, &IInspectionTask::EnumAlgorithms);
    for (int i = 0; i < int(algorithms.size()); ++i) {
        if (!algorithms[size_t(i)])
            continue;
        // A null entry leaves its row empty, as the host's array index names the row.
        ui->tableWidget_2->setRowCount(i + 1);
        fillAlgorithmRow(i, algorithms[size_t(i)], true);
        if (i == 0)
            ui->tableWidget_2->setCurrentCell(0, 2);
    }

    InspectionTaskInfo* info = currentTask->GetInfo();
    if (!info)
        return true;
    if (info->workingImage.empty() && currentSolution) {
        const QString file = rk::calibrationImagePath(QCoreApplication::applicationDirPath(),
                                                      currentSolution->GetId(), currentTask->GetId());
        // A missing file leaves the image empty (checked first to keep OpenCV from warning).
        if (QFileInfo::exists(file))
            info->workingImage = cv::imread(file.toLocal8Bit().toStdString(), cv::IMREAD_GRAYSCALE);
    }
    showInputImage(info->workingImage);
    return true;
}

void CMainFrame::fillAlgorithmRow(int row, IAlgorithm* algorithm, bool markSelected)
{
    const int id = algorithm->GetId();
    QString idText = QString::number(id);
    if (markSelected) {
        IAlgorithm* selected = currentTask ? currentTask->GetSelectedAlgorithm() : nullptr;
        if (selected && selected->GetId() == id)
            idText += runMark();
    }
    auto* idItem = new QTableWidgetItem(idText);
    idItem->setData(Qt::UserRole, id);
    ui->tableWidget_2->setItem(row, 0, idItem);

    const AlgorithmInfo* info = algorithm->GetInfo();
    ui->tableWidget_2->setItem(row, 1, new QTableWidgetItem(info ? tr(info->name.toLocal8Bit().constData()) : QString()));
    ui->tableWidget_2->setItem(row, 2, new QTableWidgetItem(info ? QString::number(info->roiNumber) : QString()));
}

bool CMainFrame::OnTreeItemClick()
{
    return RefreshSelection();
}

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
            item->setText(0, solutionName(solution) + (marked ? runMark() : QString()));
    };

    if (run && run->GetId() == chosen->GetId()) {
        solutionManager->SetRunSolution(-1);
        setNodeText(chosen, false);
        return true;
    }
    if (run)
        setNodeText(run, false);
    solutionManager->SetRunSolution(chosen->GetId());
    setNodeText(chosen, true);
    return true;
}
