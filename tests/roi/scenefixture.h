// SPDX-License-Identifier: Apache-2.0
#ifndef TESTS_ROI_SCENEFIXTURE_H
#define TESTS_ROI_SCENEFIXTURE_H

// A ROI scene shown pixel for pixel in a marked drawing view of 640 x 480 with a read-out
// label, and helpers that build ROI values. Scene (-320, -240) is viewport (0, 0).

#include "roi/drawtools.h"
#include "roi/graphicsitems.h"
#include "roi/roiscene.h"
#include "support/roidata.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QLabel>
#include <QtTest>

#include <opencv2/core.hpp>

using rktest::roiShape;

// A B G R colour-coded image: pixel (x, y) = (blue x % 256, green y % 256, red 7).
inline cv::Mat codedImage(int width, int height)
{
    cv::Mat mat(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mat.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(x % 256), uchar(y % 256), 7);
    return mat;
}

inline RK_DETECTOR_ROI_DATA roiData(const QList<QList<RoiShape>>& groups, int width = 640, int height = 480)
{
    return rktest::roiOf(groups, width > 0 && height > 0 ? codedImage(width, height) : cv::Mat());
}

// Makes a view show its scene rectangle pixel for pixel.
inline void showOneToOne(QGraphicsView* view, const QSize& size)
{
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFixedSize(size);
    view->show();
}

// The scene rectangle of a 640 x 480 image, for scenes that get no background.
inline QRectF imageArea() { return QRectF(-320, -240, 640, 480); }

struct RoiSceneFixture {
    // A non-null sceneRect is set as for a loaded image, so that tools work without a load.
    explicit RoiSceneFixture(const QRectF& sceneRect = QRectF()) : view(&scene)
    {
        if (!sceneRect.isNull())
            scene.setSceneRect(sceneRect);
        rk::DrawToolbox::instance().reset();
        rk::markDrawingView(&view);
        scene.setView(&view);
        scene.setReadoutLabel(&label);
        scene.setContextMenuDisabled(false);
        // Hover moves reach the scene only from a tracking viewport, as in the dialog.
        view.viewport()->setMouseTracking(true);
        showOneToOne(&view, QSize(640, 480));
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&view); }

    // Scene point of an image pixel's centre for a 640 x 480 image.
    static QPointF scenePointOf(double x, double y) { return QPointF(x - 320, y - 240); }

    QList<GraphicsItem*> rois()
    {
        QList<GraphicsItem*> out;
        for (QGraphicsItem* i : scene.items())
            if (auto* g = qgraphicsitem_cast<GraphicsItem*>(i))
                out << g;
        return out;
    }
    GraphicsItem* roiOfSize(const QSizeF& size)
    {
        for (GraphicsItem* g : rois())
            if (g->boundingRect().size() == size)
                return g;
        return nullptr;
    }

    RoiScene scene;
    QGraphicsView view;
    QLabel label;
};

#endif // TESTS_ROI_SCENEFIXTURE_H
