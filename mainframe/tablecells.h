// SPDX-License-Identifier: Apache-2.0
// Small helpers shared by the window's tables: cell texts and the mark of a chosen entry.
#ifndef MAINFRAME_TABLECELLS_H
#define MAINFRAME_TABLECELLS_H

#include <QObject>
#include <QString>

class QTableWidget;
class QTableWidgetItem;

namespace rk {

// "(√)", appended without a blank: the run solution in the tree, the selected algorithm in its table.
inline QString checkMark() { return QObject::tr("(√)"); }

// Sets a cell's text, creating its item when the row has none there yet; returns the item.
QTableWidgetItem* setCellText(QTableWidget* table, int row, int column, const QString& text);

// Empties a table: no rows, no items.
void emptyTable(QTableWidget* table);

} // namespace rk

#endif // MAINFRAME_TABLECELLS_H
