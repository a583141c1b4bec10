// SPDX-License-Identifier: Apache-2.0
#include "roi/roicolor.h"

#include <cstdlib>

qint32 roiColor = -1;

namespace rk {

QColor roiDrawColor()
{
    QColor c = QColor::fromRgb(QRgb(roiColor));
    c.setAlpha(255);
    return c;
}

QColor contrastColorOf(qint32 color)
{
    // Computed in 64 bits so that 255 - INT_MIN cannot overflow.
    const qint64 v = std::llabs(qint64(255) - qint64(color));
    // White (-1) gives v = 256, or 0x000100, and so the colour (0, 1, 0).
    return QColor(int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff), 255);
}

} // namespace rk

QColor contrastColor() { return rk::contrastColorOf(roiColor); }
