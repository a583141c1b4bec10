// SPDX-License-Identifier: Apache-2.0
// Test-only access to the ROI editor's private state: what the drawing tools hold of a gesture
// and the ROI scene's fields, through their friend classes.
#ifndef TESTS_SUPPORT_ROIACCESS_H
#define TESTS_SUPPORT_ROIACCESS_H

#include "roi/drawtools.h"
#include "roi/roiscene.h"

#include <QPolygonF>

class DrawToolTestAccess {
public:
    static QGraphicsPathItem* outlineItem(const SelectTool& tool) { return tool.outlineItem; }
    static GraphicsItem* newItem(const RectTool& tool) { return tool.newItem; }
    static QPolygonF vertices(const rk::PolygonTool& tool) { return tool.vertices; }
};

class RoiSceneTestAccess {
public:
    using Entries = QMap<GraphicsItem*, RoiEntry>;
    static bool& positioningLinesShown(RoiScene& s) { return s.positioningLinesShown; }
    static QPoint& cursorPixel(RoiScene& s) { return s.cursorPixel; }
    static QGraphicsPixmapItem*& pixmapItem(RoiScene& s) { return s.pixmapItem; }
    static bool& contextMenuDisabled(RoiScene& s) { return s.contextMenuDisabled; }
    static QGraphicsView*& view(RoiScene& s) { return s.view; }
    static QLabel*& readoutLabel(RoiScene& s) { return s.readoutLabel; }
    static QSize& imageSize(RoiScene& s) { return s.imageSize; }
    static double& imageHalfWidth(RoiScene& s) { return s.imageHalfWidth; }
    static double& imageHalfHeight(RoiScene& s) { return s.imageHalfHeight; }
    static std::unique_ptr<QImage>& image(RoiScene& s) { return s.image; }
    static Entries& roiEntries(RoiScene& s) { return s.roiEntries; }
    static QList<QList<RoiShape>>& keptAsideGroups(RoiScene& s) { return s.keptAsideGroups; }
    static QGraphicsLineItem*& radialLineItem(RoiScene& s) { return s.radialLineItem; }
    static QGraphicsLineItem*& crossLineH(RoiScene& s) { return s.crossLineH; }
    static QGraphicsLineItem*& crossLineV(RoiScene& s) { return s.crossLineV; }
    static bool& radialMode(rk::ToolScene& s) { return s.radialMode; }
    static QPointF& radialAnchor(rk::ToolScene& s) { return s.radialAnchor; }
    static QPointF& radialOrigin(rk::ToolScene& s) { return s.radialOrigin; }
    // Read-only forms for a scene held const.
    static const Entries& roiEntries(const RoiScene& s) { return s.roiEntries; }
    static bool radialMode(const rk::ToolScene& s) { return s.radialMode; }
    static QPointF radialAnchor(const rk::ToolScene& s) { return s.radialAnchor; }
    static QPointF radialOrigin(const rk::ToolScene& s) { return s.radialOrigin; }
    static const QGraphicsLineItem* radialLineItem(const RoiScene& s) { return s.radialLineItem; }
};

#endif // TESTS_SUPPORT_ROIACCESS_H
