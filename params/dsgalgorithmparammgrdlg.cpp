// SPDX-License-Identifier: Apache-2.0
// Parameter manager: lists the input or output parameters of one algorithm and edits them.
#include "params/dsgalgorithmparammgrdlg.h"

#include "params/hostlist.h"
#include "params/paramformat.h"
#include "resources/rkresources.h"
#include "ui_dsgalgorithmparammgrdlg.h"

#include <QCursor>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace {

// Must match the header labels in fillTable() and the cells written by writeRow().
constexpr int kColumnCount = 5;
constexpr int kNumberColumn = 0;
constexpr int kNameColumn = 1;

} // namespace

CDsgAlgorithmParamMgrDlg::CDsgAlgorithmParamMgrDlg(QWidget* parent)
    : QDialog(parent), ui(new Ui::AlgorithmParamMgrDialog)
{
    ui->setupUi(this);
    rkInitResources();
    setWindowIcon(QIcon(QStringLiteral(":/img/resource/app.png")));

    connect(ui->pushButton_3, &QPushButton::clicked, this, &CDsgAlgorithmParamMgrDlg::OnAddParam);
    connect(ui->pushButton_4, &QPushButton::clicked, this, &CDsgAlgorithmParamMgrDlg::OnEditParam);
    connect(ui->pushButton_5, &QPushButton::clicked, this, &CDsgAlgorithmParamMgrDlg::OnDeleteParam);
    connect(ui->pushButton_2, &QPushButton::clicked, this, &CDsgAlgorithmParamMgrDlg::OnUpMove);
    connect(ui->pushButton_7, &QPushButton::clicked, this, &CDsgAlgorithmParamMgrDlg::OnDownMove);
    connect(ui->pushButton_6, &QPushButton::clicked, this, &QDialog::accept);
    // These four buttons stay hidden, which leaves editing and closing to the user. Their slots
    // are public and still work when called from code.
    ui->pushButton_3->hide();
    ui->pushButton_5->hide();
    ui->pushButton_2->hide();
    ui->pushButton_7->hide();

    // Without this policy the table does not emit customContextMenuRequested, and OnPopMenu()
    // would not run.
    ui->tableWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->tableWidget, &QWidget::customContextMenuRequested, this, &CDsgAlgorithmParamMgrDlg::OnPopMenu);
    connect(ui->tableWidget, &QTableWidget::cellDoubleClicked, this, &CDsgAlgorithmParamMgrDlg::OnEditParam);
}

CDsgAlgorithmParamMgrDlg::~CDsgAlgorithmParamMgrDlg() { delete ui; }

bool CDsgAlgorithmParamMgrDlg::loadAlgorithm(IDesignerHost* host_, IInspectionTask* task_, IAlgorithm* algorithm_,
                                             void* hostUser_, rk::ParamDirection direction_)
{
    if (!host_ || !task_ || !algorithm_)
        return false;
    host = host_;
    task = task_;
    algorithm = algorithm_;
    hostUser = hostUser_;
    direction = direction_;
    if (!paramDlg.setHostObjects(host, task, algorithm, direction))
        return false;
    return fillTable();
}

std::vector<ParamInfo*> CDsgAlgorithmParamMgrDlg::enumParams() const
{
    if (!algorithm)
        return {};
    switch (direction) {
    case rk::ParamDirection::Input:
        return rk::hostList(algorithm, &IAlgorithm::EnumInputParams);
    case rk::ParamDirection::Output:
        return rk::hostList(algorithm, &IAlgorithm::EnumOutputParams);
    }
    return {}; // a value outside the two directions lists nothing
}

ParamInfo* CDsgAlgorithmParamMgrDlg::paramById(int id) const
{
    if (!algorithm)
        return nullptr;
    if (direction == rk::ParamDirection::Input)
        return algorithm->GetInputParam(id);
    // The host has no lookup of an output parameter by id: search the listed ones.
    ParamInfo* found = nullptr;
    for (ParamInfo* p : enumParams())
        if (p && p->id == id)
            found = p;
    return found;
}

ParamInfo* CDsgAlgorithmParamMgrDlg::paramByName(const QString& name) const
{
    if (!algorithm)
        return nullptr;
    switch (direction) {
    case rk::ParamDirection::Input:
        return algorithm->FindInputParam(name);
    case rk::ParamDirection::Output:
        return algorithm->FindOutputParam(name);
    }
    return nullptr;
}

// Callers must test ok, not the result: 0 is returned for a missing cell but could also be an id.
// A cell without id data gives ok = false as well, because toInt() fails on an invalid variant.
int CDsgAlgorithmParamMgrDlg::rowParamId(int row, bool* ok) const
{
    const QTableWidgetItem* cell = ui->tableWidget->item(row, kNumberColumn);
    *ok = false;
    return cell ? cell->data(Qt::UserRole).toInt(ok) : 0;
}

void CDsgAlgorithmParamMgrDlg::writeRow(int row, const ParamInfo* param)
{
    QTableWidget* table = ui->tableWidget;
    const auto cell = [table, row](int column) {
        QTableWidgetItem* item = table->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            table->setItem(row, column, item);
        }
        return item;
    };
    // Column 0 shows the row number; the parameter's id travels with it as item data.
    QTableWidgetItem* number = cell(kNumberColumn);
    number->setText(QString::number(row + 1));
    number->setData(Qt::UserRole, param->id);
    cell(kNameColumn)->setText(param->name);
    cell(2)->setText(rk::paramTypeName(param->type));
    cell(3)->setText(rk::paramEntryText(param->type, param->value));
    cell(4)->setText(param->description);
}

// Only the text changes; the id in the item data stays. After the middle of three rows is removed,
// the row that showed 3 shows 2 and still carries its own id.
void CDsgAlgorithmParamMgrDlg::renumberRows()
{
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row)
        if (QTableWidgetItem* number = ui->tableWidget->item(row, kNumberColumn))
            number->setText(QString::number(row + 1));
}

bool CDsgAlgorithmParamMgrDlg::fillTable()
{
    QTableWidget* table = ui->tableWidget;
    // clear() drops the header items too, which is why the labels are set again on each call.
    table->clear();
    table->setRowCount(0);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The columns must exist first: labels are given only to existing columns, and a resize mode
    // needs an existing section.
    table->setColumnCount(kColumnCount);
    table->setHorizontalHeaderLabels({QCoreApplication::translate("AlgorithmParamMgrDialog", "编号"),
                                      QCoreApplication::translate("AlgorithmParamMgrDialog", "名称"),
                                      QCoreApplication::translate("AlgorithmParamMgrDialog", "类型"),
                                      QCoreApplication::translate("AlgorithmParamMgrDialog", "值"),
                                      QCoreApplication::translate("AlgorithmParamMgrDialog", "描述")});
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    header->setSectionResizeMode(4, QHeaderView::Stretch);

    // Ordered by id; of two records with the same id the later one wins.
    std::map<int, ParamInfo*> byId;
    for (ParamInfo* p : enumParams())
        if (p)
            byId[p->id] = p;
    // An algorithm without parameters leaves an empty table, which still counts as success.
    for (const auto& entry : byId) {
        const int row = table->rowCount();
        table->insertRow(row);
        writeRow(row, entry.second);
    }
    return true;
}

bool CDsgAlgorithmParamMgrDlg::OnAddParam()
{
    if (!paramDlg.initChoices())
        return false;
    const ParamInfo* added = paramDlg.editParam(nullptr);
    if (!added)
        return false;
    const int row = ui->tableWidget->rowCount();
    ui->tableWidget->insertRow(row);
    writeRow(row, added);
    emit sgParamsChanged();
    return true;
}

bool CDsgAlgorithmParamMgrDlg::OnDeleteParam()
{
    const int row = ui->tableWidget->currentRow();
    if (row < 0 || ui->tableWidget->selectedItems().isEmpty())
        return false;
    bool ok = false;
    const int id = rowParamId(row, &ok);
    if (!ok)
        return false;

    QMessageBox box(QMessageBox::Warning, tr("提示"), tr("确认删除？"), QMessageBox::NoButton, this);
    QPushButton* yes = box.addButton(tr("是"), QMessageBox::AcceptRole);
    box.addButton(tr("否"), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() != yes)
        return false;

    bool deleted = false;
    switch (direction) {
    case rk::ParamDirection::Input:
        deleted = algorithm->DeleteInputParam(id);
        break;
    case rk::ParamDirection::Output:
        deleted = algorithm->DeleteOutputParam(id);
        break;
    }
    // The row goes only when the host has really removed the parameter.
    if (!deleted)
        return false;
    ui->tableWidget->removeRow(row);
    renumberRows();
    emit sgParamsChanged();
    return true;
}

bool CDsgAlgorithmParamMgrDlg::OnEditParam()
{
    const int row = ui->tableWidget->currentRow();
    if (row < 0 || ui->tableWidget->selectedItems().isEmpty())
        return false;
    const QTableWidgetItem* nameCell = ui->tableWidget->item(row, kNameColumn);
    ParamInfo* param = nameCell ? paramByName(nameCell->text()) : nullptr;
    if (!param)
        return false;
    if (!paramDlg.initChoices())
        return false;
    const bool accepted = paramDlg.editParam(param) != nullptr;
    writeRow(row, param);
    if (accepted)
        emit sgParamsChanged();
    return true;
}

bool CDsgAlgorithmParamMgrDlg::OnPopMenu(const QPoint&)
{
    QMenu menu;
    QAction* edit = menu.addAction(tr("编辑参数"));
    // exec() needs global coordinates, while the signal's point is relative to the widget, so the
    // cursor position is used. A dismissed menu returns null, which never equals the action.
    if (menu.exec(QCursor::pos()) == edit)
        OnEditParam();
    menu.clear();
    return true;
}

bool CDsgAlgorithmParamMgrDlg::moveRow(int step)
{
    QTableWidget* table = ui->tableWidget;
    const int row = table->currentRow();
    const int neighbour = row + step;
    if (row < 0 || neighbour < 0 || neighbour >= table->rowCount())
        return false;
    if (table->selectedItems().isEmpty())
        return false;

    bool okA = false, okB = false;
    const int idA = rowParamId(row, &okA);
    const int idB = rowParamId(neighbour, &okB);
    ParamInfo* a = okA ? paramById(idA) : nullptr;
    ParamInfo* b = okB ? paramById(idB) : nullptr;
    if (!a || !b)
        return false;

    if (!algorithm->SwapParams(idA, idB))
        return false;
    writeRow(row, b);
    writeRow(neighbour, a);
    table->setCurrentItem(table->item(neighbour, kNumberColumn));
    emit sgParamsChanged();
    return true;
}

bool CDsgAlgorithmParamMgrDlg::OnUpMove() { return moveRow(-1); }

bool CDsgAlgorithmParamMgrDlg::OnDownMove() { return moveRow(1); }
