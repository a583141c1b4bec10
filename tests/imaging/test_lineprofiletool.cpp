// SPDX-License-Identifier: Apache-2.0
// The line profile tool on a real viewer: a drag draws the line in image pixels instead of panning,
// the handles adjust it, the line stays above the image through zoom, pan, new images and a
// cleared viewer, and deactivating removes it. The window shows the profile's texts.
#include "imaging/dsglineprofilewnd.h"
#include "imaging/lineprofileitem.h"
#include "imaging/lineprofiletool.h"
#include "imaging/matconvert.h"
#include "imaging/profileplot.h"
#include "imaging/rkimgviewer.h"
#include "imaging/viewerhelpers.h"
#include "support/viewer_events.h"

#include <QGraphicsPixmapItem>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace ev = rktest::viewerevents;

namespace {

// A 200 x 100 grey image dark left of column 80, bright from it on.
cv::Mat stepImage(int edgeColumn = 80)
{
    cv::Mat image(100, 200, CV_8UC1, cv::Scalar(30));
    image.colRange(edgeColumn, 200).setTo(cv::Scalar(200));
    return image;
}

// The viewport point over the centre of an image pixel.
QPoint viewportPointOfPixel(const rkImgViewer& viewer, QPointF pixel)
{
    const QPointF item = pixel + QPointF(-viewer.imageSize.width() / 2.0 + 0.5, -viewer.imageSize.height() / 2.0 + 0.5);
    return viewer.mapFromScene(viewer.pixmapItem->mapToScene(item));
}

void drag(rkImgViewer& viewer, QPoint from, QPoint to)
{
    ev::mousePress(&viewer, from);
    ev::mouseMove(&viewer, (from + to) / 2, Qt::LeftButton);
    ev::mouseMove(&viewer, to, Qt::LeftButton);
    ev::mouseRelease(&viewer, to);
}

bool near(QPointF a, QPointF b, double tolerance) { return QLineF(a, b).length() <= tolerance; }

} // namespace

class TestLineProfileTool : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dragDrawsLineInsteadOfPanning();
    void inactiveToolLeavesPanning();
    void handleAdjustsLine();
    void lineFollowsZoomPanAndNewImages();
    void deactivateRemovesLine();
    void windowShowsProfileTexts();

private:
    std::unique_ptr<rkImgViewer> viewer;
    std::unique_ptr<QWidget> holder;
    std::unique_ptr<rk::LineProfileTool> tool;
    cv::Mat image;
};

void TestLineProfileTool::init()
{
    holder = std::make_unique<QWidget>();
    viewer = std::make_unique<rkImgViewer>(holder.get());
    viewer->resize(400, 200);
    holder->resize(400, 200);
    holder->show();
    QVERIFY(QTest::qWaitForWindowExposed(holder.get()));
    image = stepImage();
    QVERIFY(showMatInViewer(image, viewer.get()));
    tool = std::make_unique<rk::LineProfileTool>(viewer.get());
    tool->setImage(image);
}

void TestLineProfileTool::cleanup()
{
    tool.reset();
    viewer.reset();
    holder.reset();
}

void TestLineProfileTool::dragDrawsLineInsteadOfPanning()
{
    tool->activate();
    QSignalSpy profiles(tool.get(), &rk::LineProfileTool::profileChanged);
    const QPointF itemPos = viewer->pixmapItem->pos();
    drag(*viewer, viewportPointOfPixel(*viewer, {20, 50}), viewportPointOfPixel(*viewer, {150, 50}));

    QVERIFY(tool->hasLine());
    // The view shows the 200 px image in 400 px, so a screen pixel is half an image pixel.
    QVERIFY2(near(tool->line().p1(), {20, 50}, 0.6),
             qPrintable(QString("%1,%2").arg(tool->line().p1().x()).arg(tool->line().p1().y())));
    QVERIFY(near(tool->line().p2(), {150, 50}, 0.6));
    QCOMPARE(viewer->pixmapItem->pos(), itemPos);
    QVERIFY(profiles.count() >= 2); // press, moves
    QCOMPARE(profiles.last().at(0).value<rk::LineProfile>().line, tool->line());
    const rk::LineProfile& p = tool->profile();
    QVERIFY(p.rising.found);
    QVERIFY2(std::abs(p.rising.point.x() - 79.5) <= 0.6, qPrintable(QString::number(p.rising.point.x())));

    // Drawn as a vector item above the image with a pen of constant screen width.
    rk::LineProfileItem* item = tool->item();
    QVERIFY(item);
    QCOMPARE(item->parentItem(), static_cast<QGraphicsItem*>(viewer->pixmapItem));
    QVERIFY(item->zValue() >= viewer->pixmapItem->zValue());
    const auto lines = item->childItems();
    const auto stroke = std::find_if(lines.begin(), lines.end(),
                                     [](QGraphicsItem* i) { return qgraphicsitem_cast<QGraphicsLineItem*>(i); });
    QVERIFY(stroke != lines.end());
    QVERIFY(qgraphicsitem_cast<QGraphicsLineItem*>(*stroke)->pen().isCosmetic());
}

void TestLineProfileTool::inactiveToolLeavesPanning()
{
    const QPointF itemPos = viewer->pixmapItem->pos();
    drag(*viewer, viewportPointOfPixel(*viewer, {20, 50}), viewportPointOfPixel(*viewer, {60, 50}));
    QVERIFY(!tool->hasLine());
    QVERIFY(viewer->pixmapItem->pos() != itemPos);
}

void TestLineProfileTool::handleAdjustsLine()
{
    tool->activate();
    tool->setLine(QLineF(20, 50, 60, 50));
    QVERIFY(tool->profile().samples() == 41);
    QVERIFY(!tool->profile().rising.found || tool->profile().rising.contrast < 1);
    // Dragging the end handle across the edge at column 80 makes the profile find it.
    drag(*viewer, viewportPointOfPixel(*viewer, {60, 50}), viewportPointOfPixel(*viewer, {120, 60}));
    QVERIFY(near(tool->line().p1(), {20, 50}, 1e-9));
    QVERIFY2(near(tool->line().p2(), {120, 60}, 0.6),
             qPrintable(QString("%1,%2").arg(tool->line().p2().x()).arg(tool->line().p2().y())));
    QVERIFY(tool->profile().rising.found);
    QVERIFY(tool->profile().rising.contrast > 150);
}

void TestLineProfileTool::lineFollowsZoomPanAndNewImages()
{
    tool->activate();
    tool->setLine(QLineF(20, 50, 150, 50));
    ev::wheel(viewer.get(), 240);
    viewer->moveImg(QPointF(15, -7));
    // After zoom and pan the line's handle is still over pixel (150, 50).
    QVERIFY(near(tool->item()->mapToScene(tool->item()->endHandle()->pos()),
                 viewer->pixmapItem->mapToScene(QPointF(150 - 100 + 0.5, 50 - 50 + 0.5)), 1e-9));

    // A new image of another size (a camera frame): the profile reads it, the line stays.
    QSignalSpy profiles(tool.get(), &rk::LineProfileTool::profileChanged);
    cv::Mat frame = stepImage(100);
    cv::Mat larger;
    cv::copyMakeBorder(frame, larger, 0, 20, 0, 40, cv::BORDER_REPLICATE);
    QVERIFY(showMatInViewer(larger, viewer.get()));
    tool->setImage(larger);
    QCOMPARE(profiles.count(), 1);
    QVERIFY(std::abs(tool->profile().rising.point.x() - 99.5) <= 0.1);
    QVERIFY(tool->item());
    QCOMPARE(tool->item()->pos(), QPointF(-120 + 0.5, -60 + 0.5));

    // Clearing the viewer deletes its items; the next image gets the line back.
    viewer->clearImage();
    QVERIFY(!tool->item());
    QVERIFY(showMatInViewer(image, viewer.get()));
    tool->setImage(image);
    QVERIFY(tool->item());
    QCOMPARE(tool->item()->line(), QLineF(20, 50, 150, 50));
}

void TestLineProfileTool::deactivateRemovesLine()
{
    tool->activate();
    tool->setLine(QLineF(20, 50, 150, 50));
    QVERIFY(tool->item());
    tool->deactivate();
    QVERIFY(!tool->item());
    QVERIFY(!tool->hasLine());
    QCOMPARE(viewer->pixmapItem->childItems().size(), 0);
    // And the view pans again.
    const QPointF itemPos = viewer->pixmapItem->pos();
    drag(*viewer, viewportPointOfPixel(*viewer, {20, 50}), viewportPointOfPixel(*viewer, {60, 50}));
    QVERIFY(viewer->pixmapItem->pos() != itemPos);
}

void TestLineProfileTool::windowShowsProfileTexts()
{
    rk::CDsgLineProfileWnd wnd;
    wnd.resize(520, 340);
    wnd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wnd));
    QVERIFY(!wnd.summaryLabel()->text().isEmpty()); // the hint to draw a line
    const rk::LineProfile p = rk::profileAlong(image, QLineF(20, 50, 140, 50));
    wnd.setProfile(p);
    QCOMPARE(wnd.summaryLabel()->text(), rk::profileSummaryText(p));
    QVERIFY(wnd.summaryLabel()->text().contains("120.00"));
    QVERIFY(wnd.risingLabel()->text().contains(QString::number(p.rising.position, 'f', 2)));
    // The value under the mouse: the middle of the plot is sample 60, which reads 30 + ... of the step.
    rk::ProfilePlot* plot = wnd.plot();
    const QRectF area = plot->plotArea();
    const QPoint over(int(area.left() + area.width() * 10 / 120.0 + 0.5), int(area.center().y()));
    QMouseEvent move(QEvent::MouseMove, over, plot->mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    QCOMPARE(plot->hoveredSample(), 10);
    QCOMPARE(wnd.readoutLabel()->text(), rk::sampleText(p, 10));
    QVERIFY(wnd.readoutLabel()->text().contains("30"));
}

QTEST_MAIN(TestLineProfileTool)
#include "test_lineprofiletool.moc"
