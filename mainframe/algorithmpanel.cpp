// SPDX-License-Identifier: Apache-2.0
// The algorithm table: rows, context menu and the operations on the selected algorithm.
#include "mainframe/algorithmpanel.h"

#include "imaging/screenfit.h"
#include "mainframe/tablecells.h"
#include "mainframe/windowcontext.h"
#include "params/hostlist.h"

#include <QCursor>
#include <QHeaderView>
#include <QTableWidget>

#include <vector>

namespace rk {

namespace {

constexpr int kRelyStatusMs = 1000;
constexpr int kIdColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kRoiColumn = 2;
// Columns 0 to 2, the ones setRow fills, are sized to their content by prepare().
constexpr int kSizedColumns = 3;

// The algorithm's name as the table and the log show it: through the translation function.
QString shownName(const AlgorithmInfo* info)
{
    // tr() takes a char pointer; the temporary byte array lives until the end of the full
    // expression, so the pointer stays valid during the call.
    return info ? QObject::tr(info->name.toLocal8Bit().constData()) : QString();
}

} // namespace

AlgorithmPanel::AlgorithmPanel(QTableWidget* table, QLabel* statusLabel, const WindowContext& context_,
                               QWidget* window_)
    : algorithmTable(table), context(context_), window(window_), menu(window_), relyStatus(statusLabel)
{
    runAction = addMenuAction("runAction");
    menu.addSeparator();
    selectAction = addMenuAction("selectAlgoAction");
    editAction = addMenuAction("editAction");
    inputsAction = addMenuAction("setAction");
    outputsAction = addMenuAction("outParamAction");
    updateRelyAction = addMenuAction("updateRelyOnAlgoAciton");
    limitsAction = addMenuAction("limitsAction");
    retranslateMenu();

    connect(runAction, &QAction::triggered, this, &AlgorithmPanel::sgRunRequested);
    connect(selectAction, &QAction::triggered, this, &AlgorithmPanel::selectAlgorithm);
    connect(editAction, &QAction::triggered, this, &AlgorithmPanel::editAlgorithm);
    connect(inputsAction, &QAction::triggered, this, [this]() { showParamManager(rk::ParamDirection::Input); });
    connect(outputsAction, &QAction::triggered, this, [this]() { showParamManager(rk::ParamDirection::Output); });
    connect(updateRelyAction, &QAction::triggered, this, &AlgorithmPanel::updateRelyOnReported);
    connect(limitsAction, &QAction::triggered, this, &AlgorithmPanel::sgLimitsRequested);

    algorithmTable->setContextMenuPolicy(Qt::CustomContextMenu);
    algorithmTable->horizontalHeader()->setStretchLastSection(true);
    connect(algorithmTable, &QWidget::customContextMenuRequested, this, &AlgorithmPanel::popMenu);
    connect(algorithmTable, &QTableWidget::cellDoubleClicked, this, &AlgorithmPanel::sgRunRequested);
    connect(algorithmTable, &QTableWidget::cellClicked, this, &AlgorithmPanel::sgAlgorithmRowChanged);
}

CDsgAlgoDlg& AlgorithmPanel::algorithmDialog()
{
    // emplace() runs only while the optional is empty. Running it again would destroy the dialog
    // and leave references returned earlier dangling.
    if (!algoDlg)
        algoDlg.emplace();
    return *algoDlg;
}

CDsgAlgorithmParamMgrDlg& AlgorithmPanel::paramManager()
{
    if (!paramMgrDlg) {
        paramMgrDlg.emplace();
        connect(&*paramMgrDlg, &CDsgAlgorithmParamMgrDlg::sgParamsChanged, this, &AlgorithmPanel::sgRecordsChanged);
    }
    // The window may have been given its options after the dialog was made.
    paramMgrDlg->setOptions(context.options);
    return *paramMgrDlg;
}

QAction* AlgorithmPanel::addMenuAction(const char* objectName)
{
    QAction* action = menu.addAction(QString());
    action->setObjectName(QLatin1String(objectName));
    return action;
}

void AlgorithmPanel::retranslateMenu()
{
    runAction->setText(tr("运行"));
    selectAction->setText(tr("选择算法"));
    editAction->setText(tr("编辑"));
    inputsAction->setText(tr("输入参数设置"));
    outputsAction->setText(tr("输出参数设置"));
    updateRelyAction->setText(tr("更新关联算法参数"));
    limitsAction->setText(tr("判定条件..."));
}

void AlgorithmPanel::prepare()
{
    // Whole-row, single selection is what selectedItem() relies on: a click on any cell selects
    // one row, from which it steps to column 0.
    algorithmTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    algorithmTable->setSelectionMode(QAbstractItemView::SingleSelection);
    algorithmTable->verticalHeader()->setVisible(false);
    algorithmTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int section = 0; section < kSizedColumns; ++section)
        algorithmTable->horizontalHeader()->setSectionResizeMode(section, QHeaderView::ResizeToContents);
}

void AlgorithmPanel::clear() { rk::emptyTable(algorithmTable); }

// Does not empty the table itself: with a null task or an empty list the earlier rows stay, so
// clear() has to come first when they must go.
void AlgorithmPanel::fill(IInspectionTask* task)
{
    if (!task)
        return;
    const std::vector<IAlgorithm*> algorithms = rk::hostList(task, &IInspectionTask::EnumAlgorithms);
    for (int i = 0; i < int(algorithms.size()); ++i) {
        // A null entry gets a row only if a later entry is not null: A, null, B gives three rows
        // with row 1 empty, while A, null gives one row. If entry 0 is null, no cell is made
        // current here.
        if (!algorithms[size_t(i)])
            continue;
        // A null entry leaves its row empty, as the host's array index names the row.
        algorithmTable->setRowCount(i + 1);
        setRow(i, algorithms[size_t(i)], task);
        if (i == 0)
            algorithmTable->setCurrentCell(0, kRoiColumn);
    }
}

// The row must already exist. A null markFrom means the id is written without a mark, whatever the
// task's selected algorithm is.
void AlgorithmPanel::setRow(int row, IAlgorithm* algorithm, IInspectionTask* markFrom)
{
    const int id = algorithm->GetId();
    QString idText = QString::number(id);
    if (markFrom) {
        IAlgorithm* selected = markFrom->GetSelectedAlgorithm();
        if (selected && selected->GetId() == id)
            idText += rk::checkMark();
    }
    auto* idItem = new QTableWidgetItem(idText);
    // The id is stored apart from the text because the text may carry the mark: id 7 can read as
    // "7" plus the mark, yet the role still gives 7. Lookups go through this role.
    idItem->setData(Qt::UserRole, id);
    algorithmTable->setItem(row, kIdColumn, idItem);

    // Without info the name and ROI cells stay blank, but the row still carries its id and can be
    // operated on.
    const AlgorithmInfo* info = algorithm->GetInfo();
    algorithmTable->setItem(row, kNameColumn, new QTableWidgetItem(shownName(info)));
    algorithmTable->setItem(row, kRoiColumn, new QTableWidgetItem(info ? QString::number(info->roiNumber) : QString()));
}

// Goes by the selection, not the current cell. selectedItems() lists only existing items, so a row
// left empty by fill() gives null.
QTableWidgetItem* AlgorithmPanel::selectedItem() const
{
    const QList<QTableWidgetItem*> selected = algorithmTable->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    return algorithmTable->item(selected.first()->row(), kIdColumn);
}

IAlgorithm* AlgorithmPanel::algorithmOf(const QTableWidgetItem* item) const
{
    if (!item || !context.currentTask)
        return nullptr;
    // The table holds ids, never algorithm pointers, so each operation asks the current task
    // afresh.
    return context.currentTask->GetAlgorithm(item->data(Qt::UserRole).toInt());
}

AlgorithmRow AlgorithmPanel::currentRow() const
{
    AlgorithmRow row;
    if (algorithmTable->currentRow() < 0)
        return row;
    row.item = selectedItem();
    row.algorithm = algorithmOf(row.item);
    return row;
}

bool AlgorithmPanel::popMenu()
{
    // Texts are looked up each time, so a translator installed later is honoured.
    retranslateMenu();
    // The result says only that an entry was chosen, not that its operation succeeded; the
    // operations run through the connections made in the constructor.
    return menu.exec(QCursor::pos()) != nullptr;
}

bool AlgorithmPanel::selectAlgorithm()
{
    IInspectionTask* task = context.currentTask;
    if (!task)
        return false;
    const AlgorithmRow row = currentRow();
    QTableWidgetItem* item = row.item;
    if (!item)
        return true;
    if (!row.algorithm)
        return false;

    const int id = row.algorithm->GetId();
    IAlgorithm* selected = task->GetSelectedAlgorithm();
    if (selected && selected->GetId() == id) {
        task->SetSelectedAlgorithm(-1);
        item->setText(QString::number(id));
        emit sgRecordsChanged();
        return true;
    }
    if (selected) {
        const int selectedId = selected->GetId();
        for (int other = 0; other < algorithmTable->rowCount(); ++other) {
            QTableWidgetItem* otherItem = algorithmTable->item(other, kIdColumn);
            if (otherItem && otherItem->data(Qt::UserRole).toInt() == selectedId) {
                otherItem->setText(QString::number(selectedId));
                break;
            }
        }
    }
    task->SetSelectedAlgorithm(id);
    item->setText(QString::number(id) + rk::checkMark());
    emit sgRecordsChanged();
    return true;
}

bool AlgorithmPanel::editAlgorithm()
{
    if (!context.currentTask || algorithmTable->currentRow() < 0)
        return false;
    QTableWidgetItem* item = selectedItem();
    IAlgorithm* algorithm = algorithmOf(item);
    if (!algorithm || !algorithmDialog().setHostObjects(context.host, context.currentTask))
        return false;

    algorithmDialog().editAlgorithm(algorithm);
    // The row shows the algorithm as it is now, whether or not the dialog applied anything.
    if (const AlgorithmInfo* info = algorithm->GetInfo()) {
        const int row = item->row();
        rk::setCellText(algorithmTable, row, kNameColumn, shownName(info));
        rk::setCellText(algorithmTable, row, kRoiColumn, QString::number(info->roiNumber));
    }
    emit sgAlgorithmRowChanged();
    if (algorithmDialog().lastEditApplied())
        emit sgRecordsChanged();
    return true;
}

bool AlgorithmPanel::addAlgorithm()
{
    if (!algorithmDialog().setHostObjects(context.host, context.currentTask))
        return false;
    IAlgorithm* algorithm = algorithmDialog().editAlgorithm(nullptr);
    if (!algorithm)
        return true;

    const int row = algorithmTable->rowCount();
    algorithmTable->setRowCount(row + 1);
    setRow(row, algorithm, nullptr);
    algorithmTable->setCurrentCell(row, kRoiColumn);
    emit sgAlgorithmRowChanged();
    emit sgRecordsChanged();
    return true;
}

bool AlgorithmPanel::deleteAlgorithm()
{
    IInspectionTask* task = context.currentTask;
    const int row = algorithmTable->currentRow();
    if (!task || row < 0)
        return false;
    IAlgorithm* algorithm = algorithmOf(selectedItem());
    if (!algorithm || !task->DeleteAlgorithm(algorithm->GetId()))
        return false;
    algorithmTable->removeRow(row);
    emit sgAlgorithmRowChanged();
    emit sgRecordsChanged();
    return true;
}

bool AlgorithmPanel::showParamManager(rk::ParamDirection direction)
{
    if (!context.currentTask)
        return false;
    const AlgorithmRow row = currentRow();
    if (!row.item)
        return true;
    if (!row.algorithm ||
        !paramManager().loadAlgorithm(context.host, context.currentTask, row.algorithm, context.hostUser, direction))
        return false;
    rk::fitIntoScreen(&paramManager());
    paramManager().show();
    return true;
}

bool AlgorithmPanel::updateRelyOn()
{
    if (!context.currentTask || algorithmTable->currentRow() < 0)
        return false;
    IAlgorithm* algorithm = algorithmOf(selectedItem());
    if (!algorithm)
        return false;

    QStringList updated;
    algorithm->UpdateRelyOnAlgo(updated);
    if (updated.isEmpty())
        return false;
    emit sgRelyOnUpdated();
    emit sgRecordsChanged();
    return true;
}

void AlgorithmPanel::updateRelyOnReported()
{
    relyStatus.show(updateRelyOn() ? tr("更新关联完成") : tr("Error，更新关联失败！！！"), kRelyStatusMs);
}

} // namespace rk
