// SPDX-License-Identifier: Apache-2.0
// The in-cell editor of the parameter table's value column: a spin box for INT and DOUBLE (range,
// step and decimals from the record's attributes), a check box for BOOLEAN, a line edit for
// STRING; other types and locked records get none. It reads what the user entered and reports it;
// writing the record is the panel's.
#ifndef MAINFRAME_PARAMVALUEDELEGATE_H
#define MAINFRAME_PARAMVALUEDELEGATE_H

#include <QStyledItemDelegate>
#include <QVariant>

#include <functional>

struct ParamInfo;

namespace rk {

// What an editor holds for its record: a value of the record's type, or why it is refused.
struct CellValue {
    QVariant value;  // int (INT, BOOLEAN as 0 / 1), double (DOUBLE) or QString (STRING)
    QString refusal; // set when the text is not a value of the type or lies outside the range
};

class ParamValueDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The record a table row shows; null when none.
    using RecordOf = std::function<const ParamInfo*(int row)>;
    ParamValueDelegate(RecordOf recordOf, QObject* parent);

    // Whether a record's value is edited in its cell: unlocked INT, DOUBLE, BOOLEAN and STRING.
    static bool editsInPlace(const ParamInfo* record);
    // Reads a value text of a record's type against its range (the dialog's checks).
    static CellValue readText(const ParamInfo& record, const QString& text);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Reports an entered value that differs from the one the editor opened with; writes nothing.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    // Enter or leaving the cell, with a value that differs from the record's when opened.
    void sgValueEntered(int row, const QVariant& value);
    // A step of a spin box (wheel, arrow keys) changed its value.
    void sgValueStepped(int row, const QVariant& value);
    // Escape closed the editor.
    void sgEditCancelled(int row);
    // The entered text was refused; the message names the parameter and, for a range, the range.
    void sgRefused(const QString& message);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // The editor's current content read against the record of its row.
    CellValue editorValue(QWidget* editor) const;
    // Whether focus went somewhere outside the editor.
    static bool focusLeft(QWidget* editor);

    RecordOf recordOf;
};

} // namespace rk

#endif // MAINFRAME_PARAMVALUEDELEGATE_H
