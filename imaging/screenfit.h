// SPDX-License-Identifier: Apache-2.0
// Keeps the designer's windows and dialogs within the available area of their screen: a window
// larger than that area is shrunk (down to its minimum size) and centred in it, whatever the
// scale factor.
#ifndef IMAGING_SCREENFIT_H
#define IMAGING_SCREENFIT_H

#include <QRect>
#include <QSize>

class QWidget;

namespace rk {

// The frame (window with its decorations; margins = frame minus window) placed within
// available: a frame that lies inside stays where it is; one that does not is shrunk where it
// is larger, never below minimum, and centred. A frame larger than available even at its
// minimum size keeps its top left corner in available, so the title bar stays reachable.
QRect fittedFrame(const QRect& frame, const QSize& minimum, const QRect& available);

// The available geometry of the screen a window is on (or will open on: the one under its
// centre, else the primary screen), in device-independent pixels.
QRect availableScreenArea(const QWidget* window);

// Moves and resizes a top-level window as fittedFrame says.
void fitIntoScreen(QWidget* window);

// Centres a top-level window on its screen's available area, shrunk where it is larger.
void centreInScreen(QWidget* window);

} // namespace rk

#endif // IMAGING_SCREENFIT_H
