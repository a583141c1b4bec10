// Algorithm table and parameter table: menus and the operations behind them.
#include "mainframe/mainframe.h"

#include "mainframe/calibration.h"
#include "mainframe/paramrows.h"
#include "plugin/hostlist.h"
#include "ui_mainframe.h"

#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <vector>

namespace {

constexpr int kRelyStatusMs = 1000;
constexpr int kParamDirectionInput = 0;
constexpr int kParamDirectionOutput = 1;
constexpr int kAlgoNameColumn = 1;
constexpr int kAlgoRoiColumn = 2;

// Object names given to the menu actions and compared once the menu closes, so dispatch does not
// depend on the translated texts.
const char* const kRunAction = "runAction";
const char* const kSelectAlgoAction = "selectAlgoAction";
const char* const kEditAction = "editAction";
const char* const kSetAction = "setAction";
const char* const kOutParamAction = "outParamAction";
const char* const kUpdateRelyAction = "updateRelyOnAlgoAciton";
const char* const kEditParamAction = "editParamAction";

// Appended to the id in column 0 of the task's selected algorithm, so id 3 reads "3(√)". The id
// itself is read from the item's UserRole data, so the mark does not disturb lookups.
QString selectedMark()
{
    return QObject::tr("(√)");
}

void addNamedAction(QMenu& menu, const QString& text, const char* objectName)
{
    QAction* action = menu.addAction(text);
    action->setObjectName(QLatin1String(objectName));
}

// Sets a cell's text, creating its item when the row has none there yet.
QTableWidgetItem* setCellText(QTableWidget* table, int row, int column, const QString& text)
{
    QTableWidgetItem* item = table->item(row, column);
    if (item) {
        item->setText(text);
    } else {
        item = new QTableWidgetItem(text);
        // The table owns the item from here on.
        table->setItem(row, column, item);
    }
    return item;
}

} // namespace

// Maps whichever cell is selected to column 0 of its row, the item that carries the algorithm id.
// Null when nothing is selected or that cell has no item.
QTableWidgetItem* CMainFrame::selectedAlgorithmItem() const
{
    const QList<QTableWidgetItem*> selected = ui->tableWidget_2->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    return ui->tableWidget_2->item(selected.first()->row(), 0);
}

// Resolves the stored id through the current task on every call, so no algorithm pointer is kept
// in the table.
IAlgorithm* CMainFrame::algorithmOfItem(const QTableWidgetItem* item) const
{
    if (!item || !currentTask)
        return nullptr;
    return currentTask->GetAlgorithm(item->data(Qt::UserRole).toInt());
}

// Lets callers tell two failures apart: no item means no row is chosen, which several of them
// treat as nothing to do, while an item without an algorithm means its id did not resolve.
CMainFrame::AlgorithmRow CMainFrame::currentAlgorithmRow() const
{
    AlgorithmRow row;
    if (ui->tableWidget_2->currentRow() < 0)
        return row;
    row.item = selectedAlgorithmItem();
    row.algorithm = algorithmOfItem(row.item);
    return row;
}

void CMainFrame::resetParamTable()
{
    QTableWidget* table = ui->tableWidget;
    table->setRowCount(0);
    table->clearContents();
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

// The caller picks the text of column 0: a running number on a rebuild, the id for a new
// parameter, the old text after an edit. The row must already exist, because QTableWidget ignores
// items set outside its range and the id could then not be stored.
void CMainFrame::setParamRow(int row, const QString& firstColumn, const ParamInfo& record)
{
    const QStringList texts = rk::paramRowTexts(firstColumn, record);
    for (int column = 0; column < texts.size(); ++column)
        setCellText(ui->tableWidget, row, column, texts.at(column));
    // The id, not the shown number, tells which parameter a row is.
    ui->tableWidget->item(row, 0)->setData(Qt::UserRole, record.id);
}

// Shows a text and clears it after ms, unless a newer text has replaced it. Each call raises the
// serial shared by the label's texts: if text 5 follows text 4 before its timer fires, that timer
// finds 5 instead of 4 and leaves the label alone. The serial is captured by reference, so it must
// outlive the timer; with this as context, the call is dropped once the window is destroyed.
void CMainFrame::showTransientText(QLabel* label, quint64& serial, const QString& text, int ms,
                                   bool repaintOnClear)
{
    if (!label)
        return;
    label->setText(text);
    const quint64 shown = ++serial;
    QTimer::singleShot(ms, this, [this, label, &serial, shown, repaintOnClear]() {
        if (serial != shown)
            return;
        label->setText(QString());
        if (repaintOnClear)
            update();
    });
}

// Shows the algorithm menu at the cursor and runs the chosen operation. True means that an entry
// was chosen, not that its operation succeeded; false means the menu was dismissed.
bool CMainFrame::OnParamPopMenu(const QPoint&)
{
    QMenu menu(this);
    addNamedAction(menu, tr("运行"), kRunAction);
    menu.addSeparator();
    addNamedAction(menu, tr("选择算法"), kSelectAlgoAction);
    addNamedAction(menu, tr("编辑"), kEditAction);
    addNamedAction(menu, tr("输入参数设置"), kSetAction);
    addNamedAction(menu, tr("输出参数设置"), kOutParamAction);
    addNamedAction(menu, tr("更新关联算法参数"), kUpdateRelyAction);

    QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen) {
        menu.clear();
        return false;
    }
    // Copied before clear, which deletes the menu's actions and with them the chosen one.
    const QString name = chosen->objectName();
    menu.clear();
    if (name == QLatin1String(kRunAction)) {
        OnRunAlgo();
    } else if (name == QLatin1String(kSelectAlgoAction)) {
        OnSelectAlgo();
    } else if (name == QLatin1String(kEditAction)) {
        OnEditAlgo();
    } else if (name == QLatin1String(kSetAction)) {
        OnSetAlgo();
    } else if (name == QLatin1String(kOutParamAction)) {
        OnSetOutParam();
    } else if (name == QLatin1String(kUpdateRelyAction)) {
        const QString text = OnUpdateRelyOnAlgo() ? tr("更新关联完成") : tr("Error，更新关联失败！！！");
        showTransientText(statusLabel, statusTextSerial, text, kRelyStatusMs, false);
    }
    return true;
}

bool CMainFrame::OnParamListPopMenu(const QPoint&)
{
    QMenu menu;
    addNamedAction(menu, tr("编辑"), kEditParamAction);
    QAction* chosen = menu.exec(QCursor::pos());
    if (!chosen) {
        menu.clear();
        return false;
    }
    // Compared before clear deletes the action.
    const bool edit = chosen->objectName() == QLatin1String(kEditParamAction);
    menu.clear();
    if (edit)
        OnEditParam();
    return true;
}

// Rebuilds the parameter table from the chosen algorithm row and makes that algorithm the one on
// which adding, editing and deleting parameters work. The table is emptied first, so it stays
// empty on every early return.
bool CMainFrame::OnInitCurrentAlgoParam()
{
    resetParamTable();
    if (!currentTask)
        return false;
    const AlgorithmRow row = currentAlgorithmRow();
    if (!row.item)
        return true;
    // An id that does not resolve leaves this null, and the parameter operations then return
    // false.
    currentAlgorithm = row.algorithm;
    if (!currentAlgorithm
        || !paramDlg.setHostObjects(host, currentTask, currentAlgorithm, kParamDirectionInput))
        return false;

    // Shown numbers run without gaps: three records fill rows 0 to 2 and show 1 to 3, whatever
    // their ids are.
    int number = 0;
    for (ParamInfo* record : rk::orderParamsById(rk::hostList(currentAlgorithm, &IAlgorithm::EnumInputParams))) {
        ++number;
        ui->tableWidget->setRowCount(number);
        setParamRow(number - 1, QString::number(number), *record);
    }
    return true;
}

// Toggles the chosen row's algorithm as the task's selected one. With 2 selected, choosing 5 turns
// "2(√)" into "2" and "5" into "5(√)"; choosing 5 again passes -1 to the task and removes the
// mark.
bool CMainFrame::OnSelectAlgo()
{
    if (!currentTask)
        return false;
    const AlgorithmRow row = currentAlgorithmRow();
    QTableWidgetItem* item = row.item;
    if (!item)
        return true;
    if (!row.algorithm)
        return false;

    const int id = row.algorithm->GetId();
    IAlgorithm* selected = currentTask->GetSelectedAlgorithm();
    if (selected && selected->GetId() == id) {
        currentTask->SetSelectedAlgorithm(-1);
        item->setText(QString::number(id));
        return true;
    }
    if (selected) {
        const int selectedId = selected->GetId();
        // The old row is searched by id, since its position in the table is not tied to the id.
        for (int row = 0; row < ui->tableWidget_2->rowCount(); ++row) {
            QTableWidgetItem* other = ui->tableWidget_2->item(row, 0);
            if (other && other->data(Qt::UserRole).toInt() == selectedId) {
                other->setText(QString::number(selectedId));
                break;
            }
        }
    }
    currentTask->SetSelectedAlgorithm(id);
    item->setText(QString::number(id) + selectedMark());
    return true;
}

bool CMainFrame::OnEditAlgo()
{
    if (!currentTask || ui->tableWidget_2->currentRow() < 0)
        return false;
    QTableWidgetItem* item = selectedAlgorithmItem();
    IAlgorithm* algorithm = algorithmOfItem(item);
    if (!algorithm || !algoDlg.setHostObjects(host, currentTask))
        return false;

    algoDlg.editAlgorithm(algorithm);
    // The row shows the algorithm as it is now, whether or not the dialog applied anything.
    if (const AlgorithmInfo* info = algorithm->GetInfo()) {
        const int row = item->row();
        setCellText(ui->tableWidget_2, row, kAlgoNameColumn, tr(info->name.toLocal8Bit().constData()));
        setCellText(ui->tableWidget_2, row, kAlgoRoiColumn, QString::number(info->roiNumber));
    }
    // Run after the dialog so that the parameter table also matches the edited algorithm.
    OnInitCurrentAlgoParam();
    return true;
}

// Loads the chosen algorithm into the parameter manager for one direction. No chosen row counts as
// nothing to do and gives true. Because show returns at once, true does not mean that the user has
// finished there.
bool CMainFrame::showParamManager(int direction)
{
    if (!currentTask)
        return false;
    const AlgorithmRow row = currentAlgorithmRow();
    if (!row.item)
        return true;
    if (!row.algorithm || !paramMgrDlg.loadAlgorithm(host, currentTask, row.algorithm, hostUser, direction))
        return false;
    paramMgrDlg.show();
    return true;
}

bool CMainFrame::OnSetAlgo()
{
    return showParamManager(kParamDirectionInput);
}

bool CMainFrame::OnSetOutParam()
{
    return showParamManager(kParamDirectionOutput);
}

// Success is judged by the list the algorithm hands back: an empty one returns false, for which
// the menu shows its error text. Otherwise the current task is noted as modified.
bool CMainFrame::OnUpdateRelyOnAlgo()
{
    if (!currentTask || ui->tableWidget_2->currentRow() < 0)
        return false;
    IAlgorithm* algorithm = algorithmOfItem(selectedAlgorithmItem());
    if (!algorithm)
        return false;

    QStringList updated;
    algorithm->UpdateRelyOnAlgo(updated);
    if (updated.isEmpty())
        return false;
    if (const InspectionTaskInfo* info = currentTask->GetInfo())
        rk::addModifiedTask(modifiedTasks, info->name);
    return true;
}

// Edits the parameter of the current row, found by the name in column 1. True means the dialog was
// run, even if the user cancelled it.
bool CMainFrame::OnEditParam()
{
    QTableWidget* table = ui->tableWidget;
    const int row = table->currentRow();
    if (!currentAlgorithm || row < 0)
        return false;
    // Columns without an item add a null here, so the list keeps the column order and each entry
    // is checked before use.
    QList<QTableWidgetItem*> items;
    for (int column = 0; column < table->columnCount(); ++column)
        items.append(table->item(row, column));
    if (items.size() < 2 || !items.at(1))
        return false;

    // The dialog (and the ROI editor behind it) must see the calibration image.
    rk::writeBackCalibration(calibTask, calibImage);
    ParamInfo* record = currentAlgorithm->FindInputParam(items.at(1)->text());
    if (!record || !paramDlg.initChoices())
        return false;

    // An accepted edit is shown at once, so the next edit finds the parameter by its new name.
    const bool accepted = paramDlg.editParam(record) != nullptr;
    // Column 0 keeps its text, so an edit does not replace the shown number.
    if (accepted)
        setParamRow(row, items.at(0) ? items.at(0)->text() : QString(), *record);

    // Reached after a cancelled dialog too, so the calibration task is listed either way; a
    // repeated edit does not list it twice.
    if (calibTask) {
        if (const InspectionTaskInfo* info = calibTask->GetInfo())
            rk::addModifiedTask(modifiedTasks, info->name);
    }
    // A cancelled dialog starts no live run.
    if (accepted)
        autoRun();
    return true;
}

// Null passed to the dialog asks for a new algorithm. A null result adds no row and still returns
// true.
bool CMainFrame::OnAddAlgo()
{
    if (!algoDlg.setHostObjects(host, currentTask))
        return false;
    IAlgorithm* algorithm = algoDlg.editAlgorithm(nullptr);
    if (!algorithm)
        return true;

    const int row = ui->tableWidget_2->rowCount();
    ui->tableWidget_2->setRowCount(row + 1);
    fillAlgorithmRow(row, algorithm, false);
    // Must come before the reload, because OnInitCurrentAlgoParam reads the table's current row
    // and selection to find the algorithm.
    ui->tableWidget_2->setCurrentCell(row, kAlgoRoiColumn);
    OnInitCurrentAlgoParam();
    return true;
}

// The row is removed only after the task reports the deletion as done, so a refused one leaves the
// table unchanged.
bool CMainFrame::OnDeleteAlgo()
{
    const int row = ui->tableWidget_2->currentRow();
    if (!currentTask || row < 0)
        return false;
    IAlgorithm* algorithm = algorithmOfItem(selectedAlgorithmItem());
    if (!algorithm || !currentTask->DeleteAlgorithm(algorithm->GetId()))
        return false;
    ui->tableWidget_2->removeRow(row);
    // The parameter table still lists the deleted algorithm's inputs, so it is emptied and
    // refilled only if a row is chosen.
    OnInitCurrentAlgoParam();
    return true;
}

// Relies on an earlier OnInitCurrentAlgoParam, which set currentAlgorithm and gave the dialog its
// host objects.
bool CMainFrame::OnAddParam()
{
    if (!currentAlgorithm || !paramDlg.initChoices())
        return false;
    ParamInfo* record = paramDlg.editParam(nullptr);
    if (!record)
        return false;
    const int row = ui->tableWidget->rowCount();
    ui->tableWidget->setRowCount(row + 1);
    setParamRow(row, QString::number(record->id), *record);
    return true;
}

bool CMainFrame::OnDeleteParam()
{
    QTableWidget* table = ui->tableWidget;
    const int row = table->currentRow();
    if (!currentAlgorithm || row < 0 || table->selectedItems().isEmpty())
        return false;
    // The row's column-0 item carries the parameter id, whichever cell is selected.
    const QTableWidgetItem* idItem = table->item(row, 0);
    // The flag tells a missing id from a real 0: without it, an item that has no id data would
    // read as parameter 0 and delete that one.
    bool hasId = false;
    const int id = idItem ? idItem->data(Qt::UserRole).toInt(&hasId) : 0;
    if (!hasId)
        return false;
    // A parameter the host refuses to delete stays in the table.
    if (!currentAlgorithm->DeleteInputParam(id))
        return false;
    // The other rows keep their numbers: removing 2 from 1, 2, 3 leaves 1 and 3 until the next
    // rebuild.
    table->removeRow(row);
    return true;
}

void CMainFrame::OnCellChanged(int, int)
{
    // Cell edits are not taken over; only the parameter table could send this.
    const QObject* origin = sender();
    if (!origin || origin->objectName() != QLatin1String("tableWidget"))
        return;
}

// Clicking a parameter cell has no effect beyond the table's own selection.
void CMainFrame::OnCellClicked(int, int) {}
