// SPDX-License-Identifier: Apache-2.0
#ifndef TESTS_SUPPORT_SCENE_EVENTS_H
#define TESTS_SUPPORT_SCENE_EVENTS_H

// Mouse and context-menu events at scene coordinates, delivered through a view's viewport the
// way a user's input arrives, for tests of graphics scenes and their tools.

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QtTest>

namespace rktest::sceneevents {

inline QPoint viewportPoint(const QGraphicsView* view, const QPointF& scenePoint)
{
    return view->mapFromScene(scenePoint);
}

inline void press(QGraphicsView* view, const QPointF& scenePoint, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mousePress(view->viewport(), button, modifiers, viewportPoint(view, scenePoint));
}

// A move with the given buttons held (none: hovering).
inline void move(QGraphicsView* view, const QPointF& scenePoint, Qt::MouseButtons buttons = Qt::NoButton)
{
    QWidget* viewport = view->viewport();
    const QPoint pos = viewportPoint(view, scenePoint);
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(viewport->mapToGlobal(pos)), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

inline void release(QGraphicsView* view, const QPointF& scenePoint, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(view->viewport(), button, Qt::NoModifier, viewportPoint(view, scenePoint));
}

// Press at from, `steps` moves in a straight line with the left button held, release at the
// last point reached.
inline void drag(QGraphicsView* view, const QPointF& from, const QPointF& to, int steps = 4)
{
    press(view, from);
    for (int i = 1; i <= steps; ++i)
        move(view, from + (to - from) * (double(i) / steps), Qt::LeftButton);
    release(view, to);
}

// A right-click's context-menu request at a scene point.
inline void contextMenu(QGraphicsView* view, const QPointF& scenePoint)
{
    QWidget* viewport = view->viewport();
    const QPoint pos = viewportPoint(view, scenePoint);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &event);
}

} // namespace rktest::sceneevents

#endif // TESTS_SUPPORT_SCENE_EVENTS_H
