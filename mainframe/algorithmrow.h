// SPDX-License-Identifier: Apache-2.0
// The algorithm table's current row as the operations on it see it.
#ifndef MAINFRAME_ALGORITHMROW_H
#define MAINFRAME_ALGORITHMROW_H

class IAlgorithm;
class QTableWidgetItem;

namespace rk {

// No item: the table has no current row or the row has no selected item (nothing to do).
// An item without algorithm: the current task does not know the id the item carries.
struct AlgorithmRow {
    QTableWidgetItem* item = nullptr; // column-0 item of the selected row; it carries the id
    IAlgorithm* algorithm = nullptr;
};

} // namespace rk

#endif // MAINFRAME_ALGORITHMROW_H
