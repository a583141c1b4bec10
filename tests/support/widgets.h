// SPDX-License-Identifier: Apache-2.0
// Child widgets of a form by object name, and clicks on its buttons.
#ifndef TESTS_SUPPORT_WIDGETS_H
#define TESTS_SUPPORT_WIDGETS_H

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QtDebug>

namespace rktest {

// A child widget of a form by its object name; null (with a warning naming it) when missing or
// of another type.
template <typename T>
T* child(QWidget* parent, const char* name)
{
    T* widget = parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (parent && !widget)
        qWarning("rktest: no %s named %s", T::staticMetaObject.className(), name);
    return widget;
}

// Clicks a push button of a form by its object name, if it exists.
inline void clickButton(QWidget* parent, const char* name)
{
    if (QPushButton* button = child<QPushButton>(parent, name))
        QTest::mouseClick(button, Qt::LeftButton);
}

// Moves the mouse over a widget with no button held, as a real move delivers it to a widget
// that tracks the mouse.
inline void hover(QWidget* widget, const QPoint& pos)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Turns the wheel over the middle of a widget by angleDeltaY (120 per notch), delivered at once;
// whether the widget accepted it.
inline bool wheel(QWidget* widget, int angleDeltaY)
{
    const QPoint pos = widget->rect().center();
    QWheelEvent event(QPointF(pos), QPointF(widget->mapToGlobal(pos)), QPoint(), QPoint(0, angleDeltaY), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

} // namespace rktest

#endif // TESTS_SUPPORT_WIDGETS_H
