// SPDX-License-Identifier: Apache-2.0
#include "mainframe/tablecells.h"

#include <QTableWidget>

namespace rk {

QTableWidgetItem* setCellText(QTableWidget* table, int row, int column, const QString& text)
{
    QTableWidgetItem* item = table->item(row, column);
    if (item) {
        item->setText(text);
    } else {
        item = new QTableWidgetItem(text);
        // From here on the table owns the item.
        table->setItem(row, column, item);
    }
    return item;
}

void emptyTable(QTableWidget* table)
{
    table->setRowCount(0);
    table->clearContents();
}

} // namespace rk
