// SPDX-License-Identifier: Apache-2.0
#ifndef TESTS_SUPPORT_VIEWER_EVENTS_H
#define TESTS_SUPPORT_VIEWER_EVENTS_H

// Real input events for graphics-view tests: wheel turns and mouse moves, presses and
// releases delivered to a view's viewport at viewport or scene coordinates.

#include <QApplication>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtTest>

namespace rktest::viewerevents {

// Turns the wheel by angleDeltaY (120 per notch) with the mouse at the viewport point pos.
// Returns whether the view accepted the event.
inline bool wheel(QGraphicsView* view, int angleDeltaY, QPoint pos = QPoint(-1, -1))
{
    QWidget* viewport = view->viewport();
    if (pos == QPoint(-1, -1))
        pos = viewport->rect().center();
    QWheelEvent event(QPointF(pos), QPointF(viewport->mapToGlobal(pos)), QPoint(), QPoint(0, angleDeltaY), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
    return event.isAccepted();
}

// Viewport point that shows the given scene point.
inline QPoint viewportPointOf(const QGraphicsView* view, const QPointF& scenePoint)
{
    return view->mapFromScene(scenePoint);
}

// Moves the mouse over the viewport, with buttons held as given.
inline void mouseMove(QGraphicsView* view, const QPoint& pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    QWidget* viewport = view->viewport();
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(viewport->mapToGlobal(pos)), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

inline void mousePress(QGraphicsView* view, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(view->viewport(), button, Qt::NoModifier, pos);
}

inline void mouseRelease(QGraphicsView* view, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(view->viewport(), button, Qt::NoModifier, pos);
}

} // namespace rktest::viewerevents

#endif // TESTS_SUPPORT_VIEWER_EVENTS_H
