// SPDX-License-Identifier: Apache-2.0
// The host's choice of optional ROI shapes: SetOptions' key "roiShapes" names the rotated
// rectangle, the ring and the polygon ("rotatedRect", "ring", "polygon"). Until a host names
// them, the ROI editor offers only rectangles, circles and ellipses.
#ifndef ROI_ROIOPTIONS_H
#define ROI_ROIOPTIONS_H

#include "roi/roishapes.h"

#include <QStringList>
#include <QVariantMap>

// Option key and the names it may list.
constexpr const char* kRoiShapesOption = "roiShapes";
constexpr const char* kRotatedRectName = "rotatedRect";
constexpr const char* kRingName = "ring";
constexpr const char* kPolygonName = "polygon";

// A map with the key replaces the offered shapes by the names its value lists (unknown names are
// ignored); a map without it changes nothing.
void applyRoiOptions(const QVariantMap& options);
// Offers exactly the named shapes.
void setOfferedRoiShapes(const QStringList& names);
// Whether the editor offers a tool for the shape: always for rectangles, circles and ellipses.
bool roiShapeOffered(RoiShapeType type);

#endif // ROI_ROIOPTIONS_H
