// SPDX-License-Identifier: Apache-2.0
// Solution explorer tree: a QTreeWidget that reports left presses and drops as signals
// and never moves items on a drop.
#ifndef MAINFRAME_RKTREEWIDGET_H
#define MAINFRAME_RKTREEWIDGET_H

#include <QTreeWidget>

class QDropEvent;
class QMouseEvent;

class RkTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit RkTreeWidget(QWidget* parent = nullptr);

signals:
    void sgDropEvent(QDropEvent* event);
    void sgMousePressEvent(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

#endif // MAINFRAME_RKTREEWIDGET_H
