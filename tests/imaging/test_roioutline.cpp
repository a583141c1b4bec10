// SPDX-License-Identifier: Apache-2.0
// ROI outlines above the viewer's image: the outline of every shape type, shapes that do not fit
// left out, a cosmetic pen, and the outline placed where the ROI editor puts the same values.
#include "imaging/rkimgviewer.h"
#include "imaging/roioutlineitem.h"
#include "imaging/viewerhelpers.h"
#include "imaging/vieweroverlay.h"
#include "roi/roigeometry.h"

#include <QGraphicsPixmapItem>
#include <QPainter>
#include <QtTest>

namespace {

RoiShape shape(int type, QList<float> values)
{
    RoiShape s;
    s.type = type;
    s.values = values;
    return s;
}

} // namespace

class TestRoiOutline : public QObject {
    Q_OBJECT
private slots:
    void pathOfEachShape_data();
    void pathOfEachShape();
    void shapesThatDoNotFitAreLeftOut();
    void outlineLiesWhereTheEditorPutsTheValues_data();
    void outlineLiesWhereTheEditorPutsTheValues();
    void drawnWithCosmeticPenAboveImage();
};

void TestRoiOutline::pathOfEachShape_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<float>>("values");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<QPointF>("inside");
    QTest::addColumn<QPointF>("outside");
    QTest::newRow("rectangle") << 0 << QList<float>{50, 40, 20, 10} << QRectF(40, 35, 20, 10) << QPointF(41, 36)
                               << QPointF(61, 40);
    QTest::newRow("circle") << 1 << QList<float>{50, 40, 10} << QRectF(40, 30, 20, 20) << QPointF(50, 49)
                            << QPointF(58, 48);
    QTest::newRow("ellipse") << 2 << QList<float>{50, 40, 20, 5} << QRectF(30, 35, 40, 10) << QPointF(69, 40)
                             << QPointF(50, 46);
    // 90 degrees clockwise: the 40 x 10 box stands upright.
    QTest::newRow("rotated rectangle") << 3 << QList<float>{50, 40, 40, 10, 90} << QRectF(45, 20, 10, 40)
                                       << QPointF(50, 58) << QPointF(65, 40);
    // A ring's hole is outside (odd-even fill of its two circles).
    QTest::newRow("ring") << 4 << QList<float>{50, 40, 5, 10} << QRectF(40, 30, 20, 20) << QPointF(50, 48)
                          << QPointF(50, 40);
    QTest::newRow("polygon") << 5 << QList<float>{10, 10, 30, 10, 10, 30} << QRectF(10, 10, 20, 20) << QPointF(12, 12)
                             << QPointF(28, 28);
}

void TestRoiOutline::pathOfEachShape()
{
    QFETCH(int, type);
    QFETCH(QList<float>, values);
    const RoiShape roi = shape(type, values);
    QFETCH(QRectF, bounds);
    QFETCH(QPointF, inside);
    QFETCH(QPointF, outside);
    const QPainterPath path = rk::roiShapePath(roi);
    const QRectF r = path.boundingRect();
    QVERIFY2(std::abs(r.left() - bounds.left()) < 1e-3 && std::abs(r.top() - bounds.top()) < 1e-3 &&
                 std::abs(r.width() - bounds.width()) < 1e-3 && std::abs(r.height() - bounds.height()) < 1e-3,
             qPrintable(QString("%1,%2 %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height())));
    QVERIFY(path.contains(inside));
    QVERIFY(!path.contains(outside));
}

void TestRoiOutline::shapesThatDoNotFitAreLeftOut()
{
    rk::RoiOutlineItem item;
    item.setShapes({shape(5, {10, 10, 30, 10, 10}), // odd polygon
                    shape(4, {50, 40, 10, 5}),      // inner >= outer
                    shape(1, {50, 40, 10}), shape(9, {1, 2, 3, 4}), shape(0, {1, 2, 3})});
    QCOMPARE(item.shownShapes(), 1);
    QCOMPARE(item.outline().boundingRect(), QRectF(40, 30, 20, 20));
}

void TestRoiOutline::outlineLiesWhereTheEditorPutsTheValues_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::newRow("even") << QSize(200, 100);
    QTest::newRow("odd") << QSize(201, 101);
}

void TestRoiOutline::outlineLiesWhereTheEditorPutsTheValues()
{
    QFETCH(QSize, imageSize);
    QWidget holder;
    rkImgViewer viewer(&holder);
    viewer.resize(400, 200);
    QVERIFY(showMatInViewer(cv::Mat(imageSize.height(), imageSize.width(), CV_8UC1, cv::Scalar(90)), &viewer));
    auto* item = new rk::RoiOutlineItem;
    QVERIFY(rk::placeOnImage(&viewer, item, rk::OverlayOrigin::RoiValues));
    item->setShapes({shape(0, {50, 40, 20, 10})});
    // The ROI editor stores a rectangle item whose scene rectangle is this one as exactly these
    // values (its scene centres the image at the origin, as the viewer's image item does).
    const QRectF sceneRect = item->mapRectToScene(item->outline().boundingRect());
    const RoiShape stored = rk::roiShapeFromRect(rk::RoiShapeType::Rectangle, sceneRect, imageSize.width() / 2,
                                                 imageSize.height() / 2, imageSize);
    QCOMPARE(stored.values, (QList<float>{50, 40, 20, 10}));
    // And it follows a pan of the image.
    viewer.moveImg(QPointF(30, -20));
    QCOMPARE(item->mapRectToScene(item->outline().boundingRect()), sceneRect.translated(30, -20));
}

void TestRoiOutline::drawnWithCosmeticPenAboveImage()
{
    // The outline's width on screen is the same at every zoom: two zooms give the same count of
    // outline pixels per unit of length.
    QWidget holder;
    rkImgViewer viewer(&holder);
    viewer.resize(200, 200);
    holder.resize(200, 200);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));
    QVERIFY(showMatInViewer(cv::Mat(100, 100, CV_8UC1, cv::Scalar(0)), &viewer));
    auto* item = new rk::RoiOutlineItem;
    item->setColour(QColor(255, 0, 0));
    QVERIFY(rk::placeOnImage(&viewer, item, rk::OverlayOrigin::RoiValues));
    item->setShapes({shape(0, {50, 50, 40, 40})});
    auto redColumnsAcrossMiddle = [&] {
        const QImage shot = viewer.viewport()->grab().toImage();
        int count = 0;
        const int y = shot.height() / 2;
        for (int x = 0; x < shot.width(); ++x)
            count += qRed(shot.pixel(x, y)) > 128 && qGreen(shot.pixel(x, y)) < 100;
        return count;
    };
    viewer.zoomTo(1.0);
    viewer.centerOn(0, 0);
    const int atOne = redColumnsAcrossMiddle();
    viewer.zoomTo(3.0);
    viewer.centerOn(0, 0);
    const int atThree = redColumnsAcrossMiddle();
    QVERIFY2(atOne >= 2 && atOne <= 6, qPrintable(QString::number(atOne)));
    QCOMPARE(atThree, atOne);
}

QTEST_MAIN(TestRoiOutline)
#include "test_roioutline.moc"
