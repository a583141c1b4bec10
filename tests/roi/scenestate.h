// SPDX-License-Identifier: Apache-2.0
#ifndef TESTS_ROI_SCENESTATE_H
#define TESTS_ROI_SCENESTATE_H

// A text of everything the user edits on a ROI scene, read straight from the items, the entries
// and the radial fields, so that two moments of a scene can be compared as strings.

#include "roi/graphicsitems.h"
#include "roi/roiscene.h"
#include "support/roiaccess.h"

#include <QGraphicsLineItem>
#include <QStringList>

#include <map>

namespace scenestate {

inline QString num(double v) { return QString::number(v, 'g', 17); }

inline QString point(const QPointF& p) { return QStringLiteral("(%1,%2)").arg(num(p.x()), num(p.y())); }

inline QString rect(const QRectF& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()));
}

enum class Detail {
    Full,  // everything, the selection and the handles included
    Edits, // without the selection and the handles, which follow from clicks
};

// Items are named by address when `byAddress` (the same scene at two moments), else by their
// place in the stacking order (two scenes built alike).
inline QString text(RoiScene& scene, Detail detail = Detail::Full, bool byAddress = true)
{
    const bool full = detail == Detail::Full;
    QList<GraphicsItem*> stacking;
    for (QGraphicsItem* i : scene.items(Qt::AscendingOrder))
        if (auto* g = qgraphicsitem_cast<GraphicsItem*>(i))
            stacking << g;
    const auto name = [&](GraphicsItem* g) {
        if (byAddress)
            return QString::number(quintptr(g), 16);
        const int index = stacking.indexOf(g);
        return index < 0 ? QStringLiteral("off-scene") : QString::number(index);
    };
    QStringList out;
    for (GraphicsItem* g : stacking) {
        auto* shape = dynamic_cast<GraphicsRectItem*>(g);
        // Reading the handles creates them (hidden, state 0), which is what handles not yet created are.
        QString handles;
        if (full)
            for (SizeHandleRect* h : g->sizeHandles)
                handles += QStringLiteral("%1%2%3 ").arg(h->state).arg(h->isVisible() ? "v" : "h").arg(point(h->pos()));
        out << QStringLiteral("roi %1 %2 type %3 size %4x%5 pos %6 z %7 flags %8 locked %9 bound %10 selected %11 "
                              "parent %12 handles %13")
                   .arg(name(g), dynamic_cast<GraphicsEllipseItem*>(g) ? "ellipse" : "rect")
                   .arg(int(g->shapeType))
                   .arg(shape ? num(shape->rectWidth) : "-", shape ? num(shape->rectHeight) : "-", point(g->pos()))
                   .arg(num(g->zValue()))
                   .arg(int(g->flags()))
                   .arg(g->locked)
                   .arg(g->bound)
                   .arg(full ? QString::number(g->isSelected()) : QStringLiteral("-"))
                   .arg(g->parentItem() ? "yes" : "no", handles);
    }
    // Entries in map order by address; by stacking place when items are named by place.
    std::map<QString, QString> entries;
    int order = 0;
    for (auto it = RoiSceneTestAccess::roiEntries(scene).cbegin(); it != RoiSceneTestAccess::roiEntries(scene).cend();
         ++it, ++order) {
        const QString key = byAddress ? QStringLiteral("%1").arg(order, 6, 10, QChar('0')) : name(it.key());
        entries[key] +=
            QStringLiteral("entry %1 rect %2 state %3;").arg(name(it.key()), rect(it->pixelRect)).arg(int(it->state));
    }
    for (const auto& e : entries)
        out << e.second;
    out << QStringLiteral("radial mode %1 anchor %2 origin %3")
               .arg(RoiSceneTestAccess::radialMode(scene))
               .arg(point(RoiSceneTestAccess::radialAnchor(scene)), point(RoiSceneTestAccess::radialOrigin(scene)));
    if (QGraphicsLineItem* line = RoiSceneTestAccess::radialLineItem(scene))
        out << QStringLiteral("line %1 %2 width %3 colour %4")
                   .arg(point(line->line().p1()), point(line->line().p2()), num(line->pen().widthF()),
                        line->pen().color().name());
    return out.join('\n');
}

} // namespace scenestate

#endif // TESTS_ROI_SCENESTATE_H
