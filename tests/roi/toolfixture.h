#pragma once

// A scene that hands every mouse event to the tool of the current drawing kind, shown 1:1 in a
// marked drawing view: scene (-320, -240) is viewport (0, 0).

#include "roi/drawtools.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QtTest>

class RouterScene : public ToolScene {
protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override
    {
        if (DrawTool* t = toolFor(DrawTool::shared().currentDrawKind))
            t->onPress(e, this);
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override
    {
        if (DrawTool* t = toolFor(DrawTool::shared().currentDrawKind))
            t->onMove(e, this);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override
    {
        if (DrawTool* t = toolFor(DrawTool::shared().currentDrawKind))
            t->onRelease(e, this);
    }
};

// Makes a view show its scene rectangle pixel for pixel.
inline void showOneToOne(QGraphicsView* view, const QSize& size)
{
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFixedSize(size);
    view->show();
}

struct ToolFixture {
    ToolFixture() : view(&scene)
    {
        scene.setSceneRect(-320, -240, 640, 480);
        markDrawingView(&view);
        showOneToOne(&view, QSize(640, 480));
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&view); }

    RouterScene scene;
    QGraphicsView view;
};
