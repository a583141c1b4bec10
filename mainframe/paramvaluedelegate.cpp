// SPDX-License-Identifier: Apache-2.0
#include "mainframe/paramvaluedelegate.h"

#include "mainframe/stepspinbox.h"
#include "params/numbertext.h"
#include "params/paramrange.h"

#include <rkdesigner/rkparaminfo.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>

namespace rk {

namespace {

const char* const kRowProperty = "rkCellRow";
const char* const kOpenedProperty = "rkCellOpened";
const char* const kClosedProperty = "rkCellClosed";
// Decimals of a DOUBLE's spin box without "decimals": at least these, more when the value needs
// them, up to the most.
constexpr int kDefaultDecimals = 4;
constexpr int kMostDefaultDecimals = 10;

int decimalsFor(double value)
{
    for (int decimals = kDefaultDecimals; decimals < kMostDefaultDecimals; ++decimals) {
        if (QString::number(value, 'f', decimals).toDouble() == value)
            return decimals;
    }
    return kMostDefaultDecimals;
}

int rowOf(const QWidget* editor) { return editor->property(kRowProperty).toInt(); }

} // namespace

ParamValueDelegate::ParamValueDelegate(RecordOf recordOf_, QObject* parent)
    : QStyledItemDelegate(parent), recordOf(std::move(recordOf_))
{
}

bool ParamValueDelegate::editsInPlace(const ParamInfo* record)
{
    return record && !record->locked &&
           (record->type == INT || record->type == DOUBLE || record->type == BOOLEAN || record->type == STRING);
}

CellValue ParamValueDelegate::readText(const ParamInfo& record, const QString& text)
{
    if (record.type == STRING)
        return {QVariant(text), QString()};
    if (record.type != INT && record.type != DOUBLE)
        return {};
    // Beyond what the type can hold is not a number of it; beyond the declared range is.
    if (readNumberText(record.type, text).status != NumberTextStatus::Value)
        return {QVariant(), tr("数值无效：%1").arg(record.name)};
    const ParamRange range = paramRange(record.type, record.attributes);
    const NumberText ranged = readNumberText(record.type, text, range.limits);
    if (ranged.status != NumberTextStatus::Value)
        return {QVariant(), tr("数值超出范围：%1（%2）").arg(record.name, rangeText(record.type, range))};
    return {ranged.value, QString()};
}

QWidget* ParamValueDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const ParamInfo* record = recordOf(index.row());
    if (!editsInPlace(record))
        return nullptr;
    auto* self = const_cast<ParamValueDelegate*>(this);
    const int row = index.row();
    const ParamRange range = paramRange(record->type, record->attributes);
    QWidget* editor = nullptr;
    switch (record->type) {
    case INT: {
        auto* spin = new IntStepSpinBox(parent);
        spin->setRange(int(range.lowest(INT)), int(range.highest(INT)));
        spin->setSingleStep(int(range.step.value_or(1)));
        connect(spin, &IntStepSpinBox::sgStepped, self,
                [self, spin, row] { emit self->sgValueStepped(row, QVariant(spin->value())); });
        editor = spin;
        break;
    }
    case DOUBLE: {
        auto* spin = new DoubleStepSpinBox(parent);
        // Decimals first: the spin box rounds its range and value to them.
        spin->setDecimals(range.decimals.value_or(decimalsFor(record->value.toDouble())));
        spin->setRange(range.lowest(DOUBLE), range.highest(DOUBLE));
        spin->setSingleStep(range.step.value_or(1));
        connect(spin, &DoubleStepSpinBox::sgStepped, self,
                [self, spin, row] { emit self->sgValueStepped(row, QVariant(spin->value())); });
        editor = spin;
        break;
    }
    case BOOLEAN: {
        auto* check = new QCheckBox(parent);
        check->setAutoFillBackground(true); // covers the cell's text
        editor = check;
        break;
    }
    default:
        editor = new QLineEdit(parent);
        break;
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
        spin->setFrame(false);
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setFrame(false);
    editor->setProperty(kRowProperty, row);
    return editor;
}

void ParamValueDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const ParamInfo* record = recordOf(index.row());
    if (!record)
        return;
    if (auto* intSpin = qobject_cast<QSpinBox*>(editor))
        intSpin->setValue(record->value.toInt());
    else if (auto* doubleSpin = qobject_cast<QDoubleSpinBox*>(editor))
        doubleSpin->setValue(record->value.toDouble());
    else if (auto* check = qobject_cast<QCheckBox*>(editor))
        check->setChecked(record->value.toBool());
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(record->value.toString());
    // Entering what the editor shows now writes nothing.
    editor->setProperty(kOpenedProperty, editorValue(editor).value);
}

CellValue ParamValueDelegate::editorValue(QWidget* editor) const
{
    const ParamInfo* record = recordOf(rowOf(editor));
    if (!record)
        return {};
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
        return readText(*record, spin->text().trimmed());
    if (auto* check = qobject_cast<QCheckBox*>(editor))
        return {QVariant(check->isChecked() ? 1 : 0), QString()};
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return readText(*record, line->text());
    return {};
}

void ParamValueDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    const CellValue entered = editorValue(editor);
    auto* self = const_cast<ParamValueDelegate*>(this);
    if (!entered.refusal.isEmpty()) {
        emit self->sgRefused(entered.refusal);
        return;
    }
    if (entered.value.isValid() && entered.value != editor->property(kOpenedProperty))
        emit self->sgValueEntered(index.row(), entered.value);
}

bool ParamValueDelegate::focusLeft(QWidget* editor)
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (w == editor)
            return false;
    }
    return true;
}

bool ParamValueDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (!editor || !editor->property(kRowProperty).isValid())
        return QStyledItemDelegate::eventFilter(object, event);
    if (editor->property(kClosedProperty).toBool())
        return false;
    const auto close = [this, editor](EndEditHint hint) {
        editor->setProperty(kClosedProperty, true);
        emit closeEditor(editor, hint);
    };
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Read before the spin box puts back its last valid value; a refused text stays in
            // the cell to be corrected.
            const CellValue entered = editorValue(editor);
            if (!entered.refusal.isEmpty()) {
                emit sgRefused(entered.refusal);
                return true;
            }
            emit commitData(editor);
            close(SubmitModelCache);
            return true;
        }
        if (key == Qt::Key_Escape) {
            emit sgEditCancelled(rowOf(editor));
            close(RevertModelCache);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && focusLeft(editor)) {
        // Leaving the cell enters its text as it stands.
        emit commitData(editor);
        close(NoHint);
        return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace rk
