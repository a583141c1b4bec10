// SPDX-License-Identifier: Apache-2.0
#include "roi/toolscene.h"

#include "roi/drawtools.h"
#include "roi/radialmath.h"

#include <QGraphicsSceneMouseEvent>

namespace rk {

ToolScene::~ToolScene() { rk::DrawToolbox::instance().releaseScene(this); }

void ToolScene::passToDefault(QGraphicsSceneMouseEvent* event)
{
    if (!event)
        return;
    switch (event->type()) {
    case QEvent::GraphicsSceneMouseMove:
        QGraphicsScene::mouseMoveEvent(event);
        break;
    case QEvent::GraphicsSceneMousePress:
        QGraphicsScene::mousePressEvent(event);
        break;
    case QEvent::GraphicsSceneMouseRelease:
        QGraphicsScene::mouseReleaseEvent(event);
        break;
    default:
        break;
    }
}

QPointF ToolScene::constrainRadially(const QPointF& scenePoint) const
{
    return radialConstrain(radialAnchor, radialOrigin, scenePoint, sceneRect());
}

void ToolScene::setSceneRect(const QRectF& rect)
{
    sceneBounds = rect;
    QGraphicsScene::setSceneRect(rect);
}

} // namespace rk
