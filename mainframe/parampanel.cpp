// SPDX-License-Identifier: Apache-2.0
// The parameter table: rows, context menu and the operations on one parameter.
#include "mainframe/parampanel.h"

#include "mainframe/paramrows.h"
#include "mainframe/paramvaluedelegate.h"
#include "mainframe/tablecells.h"
#include "mainframe/windowcontext.h"
#include "params/hostlist.h"
#include "params/paramrange.h"

#include <QCursor>
#include <QHeaderView>
#include <QTableWidget>

#include <cmath>
#include <limits>
#include <utility>

namespace rk {

namespace {
constexpr int kNameColumn = 1;
constexpr int kValueColumn = 3;

// Whether a number fits a numeric record: finite, an INT's whole and within the int range, and
// within the range the record's attributes declare. The value it is written as, or none.
std::optional<QVariant> numberFor(const ParamInfo& record, double number)
{
    if (!std::isfinite(number))
        return std::nullopt;
    const rk::NumberLimits limits = rk::paramRange(record.type, record.attributes).limits;
    if (record.type == INT) {
        const double whole = std::round(number);
        if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
            return std::nullopt;
        if ((limits.minimum && whole < *limits.minimum) || (limits.maximum && whole > *limits.maximum))
            return std::nullopt;
        return QVariant(int(whole));
    }
    if (record.type == DOUBLE) {
        if ((limits.minimum && number < *limits.minimum) || (limits.maximum && number > *limits.maximum))
            return std::nullopt;
        return QVariant(number);
    }
    return std::nullopt;
}

// Whether a record already holds the value a cell entered, as its type reads it.
bool holds(const ParamInfo& record, const QVariant& value)
{
    switch (record.type) {
    case INT:
        return record.value.toInt() == value.toInt();
    case DOUBLE:
        return record.value.toDouble() == value.toDouble();
    case BOOLEAN:
        return record.value.toBool() == value.toBool();
    default:
        return record.value.toString() == value.toString();
    }
}
} // namespace

ParamPanel::ParamPanel(QTableWidget* table, const WindowContext& context_) : paramTable(table), context(context_)
{
    editAction = menu.addAction(QString());
    editAction->setObjectName(QStringLiteral("editParamAction"));
    connect(editAction, &QAction::triggered, this, &ParamPanel::editParam);

    paramTable->setContextMenuPolicy(Qt::CustomContextMenu);
    paramTable->horizontalHeader()->setStretchLastSection(true);
    connect(paramTable, &QWidget::customContextMenuRequested, this, &ParamPanel::popMenu);

    // The value column edits in its cells; a double-click elsewhere does what it did before.
    valueDelegate = new rk::ParamValueDelegate([this](int row) -> const ParamInfo* { return recordOfRow(row); }, this);
    paramTable->setItemDelegateForColumn(kValueColumn, valueDelegate);
    connect(paramTable, &QTableWidget::cellDoubleClicked, this, &ParamPanel::editValueInPlace);
    connect(valueDelegate, &rk::ParamValueDelegate::sgValueEntered, this, &ParamPanel::onCellEntered);
    connect(valueDelegate, &rk::ParamValueDelegate::sgValueStepped, this, &ParamPanel::onCellStepped);
    connect(valueDelegate, &rk::ParamValueDelegate::sgEditCancelled, this, &ParamPanel::onCellCancelled);
    connect(valueDelegate, &rk::ParamValueDelegate::sgRefused, this, &ParamPanel::sgShowStatus);
    stepTimer.setSingleShot(true);
    stepTimer.setInterval(0);
    connect(&stepTimer, &QTimer::timeout, this, &ParamPanel::writePendingStep);
}

CDsgParamDlg& ParamPanel::paramDialog()
{
    if (!paramDlg) {
        paramDlg.emplace();
        if (dialogObjects.algorithm)
            paramDlg->setHostObjects(dialogObjects.host, dialogObjects.task, dialogObjects.algorithm,
                                     rk::ParamDirection::Input);
    }
    // The window may have been given its options after the dialog was made.
    paramDlg->setOptions(context.options);
    return *paramDlg;
}

bool ParamPanel::setDialogObjects(const DialogObjects& objects)
{
    if (paramDlg) {
        if (!paramDlg->setHostObjects(objects.host, objects.task, objects.algorithm, rk::ParamDirection::Input))
            return false;
    } else if (!CDsgParamDlg::acceptsHostObjects(objects.host, objects.task, objects.algorithm)) {
        return false; // what the dialog refuses, it would refuse once made
    }
    dialogObjects = objects;
    return true;
}

void ParamPanel::prepare()
{
    paramTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    paramTable->setSelectionMode(QAbstractItemView::SingleSelection);
    paramTable->verticalHeader()->setVisible(false);
}

void ParamPanel::clear() { rk::emptyTable(paramTable); }

void ParamPanel::reset()
{
    endCellSteps();
    rk::emptyTable(paramTable);
    paramTable->setSelectionBehavior(QAbstractItemView::SelectItems);
    paramTable->setSelectionMode(QAbstractItemView::SingleSelection);
    paramTable->verticalHeader()->setVisible(false);
    paramTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    paramTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

void ParamPanel::setRow(int row, const QString& firstColumn, const ParamInfo& record)
{
    const QStringList texts = rk::paramRowTexts(firstColumn, record);
    for (int column = 0; column < texts.size(); ++column) {
        QTableWidgetItem* item = paramTable->item(row, column);
        const bool isNew = !item;
        if (isNew)
            item = new QTableWidgetItem;
        item->setText(texts.at(column));
        // The id, not the shown number, tells which parameter a row is.
        if (column == 0)
            item->setData(Qt::UserRole, record.id);
        // A new item gets its data before it joins the table, so the table hears of it once.
        if (isNew)
            paramTable->setItem(row, column, item);
    }
}

bool ParamPanel::showParamsOf(const AlgorithmRow& row)
{
    reset();
    if (!context.currentTask)
        return false;
    if (!row.item)
        return true;
    algorithm = row.algorithm;
    if (!algorithm || !setDialogObjects({context.host, context.currentTask, algorithm}))
        return false;

    // All rows at once: growing the table row by row would lay it out again for every row.
    const std::vector<ParamInfo*> records = rk::orderParamsById(rk::hostList(algorithm, &IAlgorithm::EnumInputParams));
    paramTable->setRowCount(int(records.size()));
    for (int r = 0; r < int(records.size()); ++r)
        setRow(r, QString::number(r + 1), *records[size_t(r)]);
    return true;
}

bool ParamPanel::popMenu()
{
    // The text is looked up each time, so a translator installed later is honoured.
    editAction->setText(tr("编辑"));
    return menu.exec(QCursor::pos()) != nullptr;
}

bool ParamPanel::editParam()
{
    const int row = paramTable->currentRow();
    if (!algorithm || row < 0)
        return false;
    QList<QTableWidgetItem*> items;
    for (int column = 0; column < paramTable->columnCount(); ++column)
        items.append(paramTable->item(row, column));
    if (items.size() <= kNameColumn || !items.at(kNameColumn))
        return false;

    emit sgParamEditStarting();
    ParamInfo* record = algorithm->FindInputParam(items.at(kNameColumn)->text());
    if (!record || !paramDialog().initChoices())
        return false;

    // An accepted edit is shown at once, so the next edit finds the parameter by its new name.
    if (paramDialog().editParam(record)) {
        setRow(row, items.at(0) ? items.at(0)->text() : QString(), *record);
        emit sgParamEditAccepted();
        emit sgRecordsChanged();
    }
    emit sgParamEditFinished();
    return true;
}

bool ParamPanel::addParam()
{
    if (!algorithm || !paramDialog().initChoices())
        return false;
    ParamInfo* record = paramDialog().editParam(nullptr);
    if (!record)
        return false;
    const int row = paramTable->rowCount();
    paramTable->setRowCount(row + 1);
    setRow(row, QString::number(record->id), *record);
    emit sgParamEditAccepted();
    emit sgRecordsChanged();
    return true;
}

bool ParamPanel::writeNumbers(const QList<QPair<int, double>>& values)
{
    if (!algorithm || values.isEmpty())
        return false;
    QList<QPair<ParamInfo*, QVariant>> writes;
    for (const auto& [id, number] : values) {
        ParamInfo* record = algorithm->GetInputParam(id);
        if (!record || record->locked)
            return false;
        const std::optional<QVariant> value = numberFor(*record, number);
        if (!value)
            return false;
        writes.append({record, *value});
    }
    writeRecordValues(writes);
    return true;
}

void ParamPanel::writeRecordValues(const QList<QPair<ParamInfo*, QVariant>>& writes)
{
    for (const auto& [record, value] : writes) {
        record->value = value;
        for (int row = 0; row < paramTable->rowCount(); ++row) {
            const QTableWidgetItem* idItem = paramTable->item(row, 0);
            if (idItem && idItem->data(Qt::UserRole).toInt() == record->id)
                setRow(row, idItem->text(), *record);
        }
    }
    emit sgParamEditAccepted();
    emit sgRecordsChanged();
    emit sgValuesWritten();
}

ParamInfo* ParamPanel::recordOfRow(int row) const
{
    const QTableWidgetItem* idItem = paramTable->item(row, 0);
    bool hasId = false;
    const int id = idItem ? idItem->data(Qt::UserRole).toInt(&hasId) : 0;
    return algorithm && hasId ? algorithm->GetInputParam(id) : nullptr;
}

bool ParamPanel::editValueInPlace(int row, int column)
{
    QTableWidgetItem* item = paramTable->item(row, column);
    if (column != kValueColumn || !item || !rk::ParamValueDelegate::editsInPlace(recordOfRow(row)))
        return false;
    endCellSteps();
    paramTable->editItem(item);
    return true;
}

void ParamPanel::setStepsWritten(bool on)
{
    stepsWritten = on;
    if (!on)
        stepTimer.stop(); // a step not yet written is written with the editor's value on Enter
}

bool ParamPanel::writeCellValue(int row, const QVariant& value)
{
    ParamInfo* record = recordOfRow(row);
    if (!rk::ParamValueDelegate::editsInPlace(record))
        return false;
    QVariant written = value;
    if (record->type == INT || record->type == DOUBLE) {
        bool isNumber = false;
        const double number = value.toDouble(&isNumber);
        const std::optional<QVariant> fitting = isNumber ? numberFor(*record, number) : std::nullopt;
        if (!fitting)
            return false;
        written = *fitting;
    } else if (record->type == BOOLEAN) {
        written = QVariant(value.toBool() ? 1 : 0); // as the dialog stores it
    } else {
        written = QVariant(value.toString());
    }
    if (holds(*record, written))
        return true;
    writeRecordValues({{record, written}});
    return true;
}

void ParamPanel::onCellEntered(int row, const QVariant& value)
{
    endCellSteps();
    writeCellValue(row, value);
}

void ParamPanel::onCellStepped(int row, const QVariant& value)
{
    if (!stepsWritten)
        return; // written on Enter or when the cell is left
    pendingStep = CellStep{algorithm, row, value};
    if (!stepTimer.isActive())
        stepTimer.start();
}

void ParamPanel::writePendingStep()
{
    if (!pendingStep || pendingStep->algorithm != algorithm)
        return;
    const CellStep step = *std::exchange(pendingStep, std::nullopt);
    const ParamInfo* record = recordOfRow(step.row);
    if (!record)
        return;
    if (!stepOrigin)
        stepOrigin = CellStep{algorithm, step.row, record->value};
    writeCellValue(step.row, step.value);
}

void ParamPanel::onCellCancelled()
{
    const std::optional<CellStep> origin = stepOrigin;
    endCellSteps();
    // Escape also takes back the steps written while the editor was open.
    if (!origin || origin->algorithm != algorithm)
        return;
    ParamInfo* record = recordOfRow(origin->row);
    if (record && record->value != origin->value)
        writeRecordValues({{record, origin->value}});
}

void ParamPanel::endCellSteps()
{
    stepTimer.stop();
    pendingStep.reset();
    stepOrigin.reset();
}

bool ParamPanel::deleteParam()
{
    const int row = paramTable->currentRow();
    if (!algorithm || row < 0 || paramTable->selectedItems().isEmpty())
        return false;
    // The row's column-0 item carries the parameter id, whichever cell is selected.
    const QTableWidgetItem* idItem = paramTable->item(row, 0);
    bool hasId = false;
    const int id = idItem ? idItem->data(Qt::UserRole).toInt(&hasId) : 0;
    if (!hasId)
        return false;
    // A parameter the host refuses to delete stays in the table.
    if (!algorithm->DeleteInputParam(id))
        return false;
    paramTable->removeRow(row);
    emit sgRecordsChanged();
    return true;
}

} // namespace rk
