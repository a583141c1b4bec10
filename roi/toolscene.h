// The part of the ROI scene that the drawing tools work with: the radial constraint and a way
// to hand a mouse event to QGraphicsScene's own handling.
#ifndef TOOLSCENE_H
#define TOOLSCENE_H

#include <QGraphicsScene>
#include <QPointF>

class QGraphicsSceneMouseEvent;

class ToolScene : public QGraphicsScene {
public:
    using QGraphicsScene::QGraphicsScene;

    // Hands a mouse event to the base QGraphicsScene handler of its type (move, press or
    // release), bypassing any override; other event types are ignored.
    void passToDefault(QGraphicsSceneMouseEvent* event);

    // 1 while a ROI slides along the line through radialAnchor (A, the fixed ROI's centre) and
    // radialOrigin (C, the sliding ROI's centre when radial editing began).
    int radialMode = 0;
    QPointF radialAnchor;
    QPointF radialOrigin;
};

#endif // TOOLSCENE_H
