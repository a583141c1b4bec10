// SPDX-License-Identifier: Apache-2.0
#ifndef IMAGING_MOUSEPOSITION_H
#define IMAGING_MOUSEPOSITION_H

// The position of a mouse event in the receiving widget, with its fraction of a pixel, under
// Qt 5 (localPos) and Qt 6 (position) alike.

#include <QMouseEvent>
#include <QPointF>

namespace rk {

inline QPointF mousePosition(const QMouseEvent* event)
{
#if QT_VERSION_MAJOR >= 6
    return event->position();
#else
    return event->localPos();
#endif
}

} // namespace rk

#endif // IMAGING_MOUSEPOSITION_H
