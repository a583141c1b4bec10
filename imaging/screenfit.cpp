// SPDX-License-Identifier: Apache-2.0
#include "imaging/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace rk {

namespace {

// The top left corner that centres size in area, kept inside area where size is larger.
QPoint centredCorner(const QSize& size, const QRect& area)
{
    return QPoint(std::max(area.left(), area.left() + (area.width() - size.width()) / 2),
                  std::max(area.top(), area.top() + (area.height() - size.height()) / 2));
}

QSize shrunkTo(const QSize& size, const QSize& minimum, const QSize& limit)
{
    return size.boundedTo(limit).expandedTo(minimum);
}

// The frame's margins: what the window system adds around the window. They are known once the
// window has its platform window, so one is made first for a window that never was shown.
QSize frameMargins(QWidget* window)
{
    if (!window->windowHandle())
        window->winId();
    return window->frameGeometry().size() - window->geometry().size();
}

// The smallest frame the window can have.
QSize minimumFrame(QWidget* window, const QSize& margins)
{
    return window->minimumSizeHint().expandedTo(window->minimumSize()) + margins;
}

// Resizes the window to the frame's size less the margins and moves its frame to the frame's
// corner (a top-level window's position is its frame's).
void place(QWidget* window, const QRect& frame, const QSize& margins)
{
    const QSize inner = frame.size() - margins;
    if (inner != window->size())
        window->resize(inner);
    if (frame.topLeft() != window->pos())
        window->move(frame.topLeft());
}

} // namespace

QRect fittedFrame(const QRect& frame, const QSize& minimum, const QRect& available)
{
    if (available.isEmpty() || available.contains(frame))
        return frame;
    const QSize size = shrunkTo(frame.size(), minimum, available.size());
    return QRect(centredCorner(size, available), size);
}

QRect availableScreenArea(const QWidget* window)
{
    QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().center());
    if (!screen && window->windowHandle())
        screen = window->windowHandle()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void fitIntoScreen(QWidget* window)
{
    const QRect available = availableScreenArea(window);
    const QSize margins = frameMargins(window);
    place(window, fittedFrame(window->frameGeometry(), minimumFrame(window, margins), available), margins);
}

void centreInScreen(QWidget* window)
{
    const QRect available = availableScreenArea(window);
    if (available.isEmpty())
        return;
    const QSize margins = frameMargins(window);
    const QSize frame = shrunkTo(window->size() + margins, minimumFrame(window, margins), available.size());
    const QSize inner = frame - margins;
    // The window's own size is centred, as on a desktop without frames; the frame is then kept
    // inside the area.
    QPoint corner = centredCorner(inner, available);
    corner.setX(std::max(available.left(), std::min(corner.x(), available.left() + available.width() - frame.width())));
    corner.setY(std::max(available.top(), std::min(corner.y(), available.top() + available.height() - frame.height())));
    place(window, QRect(corner, frame), margins);
}

} // namespace rk
