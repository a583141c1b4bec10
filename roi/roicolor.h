// SPDX-License-Identifier: Apache-2.0
// The one colour in which every ROI item is drawn, and the contrast colour derived from it.
#ifndef ROI_ROICOLOR_H
#define ROI_ROICOLOR_H

#include <QColor>
#include <QtGlobal>

// A QRgb word (0xAARRGGBB, alpha ignored) shared by all ROI items; the ROI dialog owns its value.
// Changing it and repainting recolours every item. Initially white (-1).
extern qint32 roiColor;

namespace rk {

// roiColor made opaque.
QColor roiDrawColor();

// Second colour for marks drawn over a ROI: v = |255 - c| read as 0x00RRGGBB, alpha 255.
QColor contrastColorOf(qint32 color);

} // namespace rk
QColor contrastColor();

#endif // ROI_ROICOLOR_H
