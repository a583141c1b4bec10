// SPDX-License-Identifier: Apache-2.0
// Test-only access to the ROI editor's private gesture state: what the drawing tools hold of
// a gesture, through their friend class.
#ifndef TESTS_SUPPORT_ROIACCESS_H
#define TESTS_SUPPORT_ROIACCESS_H

#include "roi/drawtools.h"

#include <QPolygonF>

class DrawToolTestAccess {
public:
    static QGraphicsPathItem* outlineItem(const SelectTool& tool) { return tool.outlineItem; }
    static GraphicsItem* newItem(const RectTool& tool) { return tool.newItem; }
    static QPolygonF vertices(const PolygonTool& tool) { return tool.vertices; }
};

#endif // TESTS_SUPPORT_ROIACCESS_H
