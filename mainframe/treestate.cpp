// SPDX-License-Identifier: Apache-2.0
#include "mainframe/treestate.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace rk {

namespace {

constexpr int kKindColumn = 1;
constexpr int kNodeKindTask = 1;

} // namespace

QString treeNodeKey(const QTreeWidgetItem* node)
{
    if (!node)
        return QString();
    const QTreeWidgetItem* parent = node->parent();
    if (!parent)
        return QStringLiteral("s%1").arg(node->data(0, Qt::UserRole).toInt());
    if (node->data(kKindColumn, Qt::UserRole).toInt() == kNodeKindTask)
        return treeNodeKey(parent) + QStringLiteral("/t%1").arg(node->data(0, Qt::UserRole).toInt());
    return treeNodeKey(parent) + QStringLiteral("/%1").arg(parent->indexOfChild(const_cast<QTreeWidgetItem*>(node)));
}

QStringList expandedTreeNodes(const QTreeWidget* tree)
{
    QStringList keys;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        if ((*it)->isExpanded())
            keys.append(treeNodeKey(*it));
    }
    return keys;
}

void expandTreeNodes(QTreeWidget* tree, const QStringList& keys)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (keys.contains(treeNodeKey(*it)))
            (*it)->setExpanded(true);
    }
}

QTreeWidgetItem* findTreeNode(const QTreeWidget* tree, const QString& key)
{
    if (key.isEmpty())
        return nullptr;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        if (treeNodeKey(*it) == key)
            return *it;
    }
    return nullptr;
}

} // namespace rk
