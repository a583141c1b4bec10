// SPDX-License-Identifier: Apache-2.0
// The solution tree's expanded nodes and current node as texts, so the window can keep them
// in its settings and find the same nodes after the tree is filled again.
#ifndef MAINFRAME_TREESTATE_H
#define MAINFRAME_TREESTATE_H

#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

namespace rk {

// A node's key: "s<solution id>" for a solution, then "/<row>" for a station (its row under
// the solution) and "/t<task id>" for a task. Empty for no node.
QString treeNodeKey(const QTreeWidgetItem* node);

// Keys of the expanded nodes, in tree order.
QStringList expandedTreeNodes(const QTreeWidget* tree);

// Expands the nodes whose keys are listed (the others are left as they are).
void expandTreeNodes(QTreeWidget* tree, const QStringList& keys);

// The node with that key, or null.
QTreeWidgetItem* findTreeNode(const QTreeWidget* tree, const QString& key);

} // namespace rk

#endif // MAINFRAME_TREESTATE_H
