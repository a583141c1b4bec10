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

void RkTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    QAbstractItemView::dragEnterEvent(event);
}

void RkTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeView::dragMoveEvent(event);
}

void RkTreeWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    QAbstractItemView::dragLeaveEvent(event);
}

// Reports a drop onto an item; the base handling is skipped so a drop never moves items.
void RkTreeWidget::dropEvent(QDropEvent* event)
{
    if (itemAt(event->pos()))
        emit sgDropEvent(event);
}
