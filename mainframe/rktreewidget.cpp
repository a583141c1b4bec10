// SPDX-License-Identifier: Apache-2.0
#include "mainframe/rktreewidget.h"

#include <QDropEvent>
#include <QMouseEvent>

RkTreeWidget::RkTreeWidget(QWidget* parent) : QTreeWidget(parent) {}

void RkTreeWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit sgMousePressEvent(event);
    QTreeView::mousePressEvent(event);
}

// Reports a drop onto an item; the base handling is skipped so a drop never moves items.
void RkTreeWidget::dropEvent(QDropEvent* event)
{
#if QT_VERSION_MAJOR >= 6
    const QPoint at = event->position().toPoint();
#else
    const QPoint at = event->pos();
#endif
    if (itemAt(at))
        emit sgDropEvent(event);
}
