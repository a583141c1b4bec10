// SPDX-License-Identifier: Apache-2.0
#include "imaging/rkimgviewer.h"
#include "imaging/viewerhelpers.h"
#include "support/viewer_events.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace rktest::viewerevents;

namespace {

QImage filledImage(const QSize& size, QColor fill)
{
    // A 32-bit format lets setPixel() take qRgb values directly; in an indexed format the same
    // argument would be a colour table index.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// A shown viewer inside its own parent widget, the way a form places it.
struct ViewerFixture {
    explicit ViewerFixture(const QSize& size = QSize(400, 300))
    {
        // With the viewer placed at (10, 10), the extra 20 pixels leave a margin of 10 on every
        // side, so the parent does not clip it.
        parent.resize(size + QSize(20, 20));
        viewer = new rkImgViewer(&parent);
        viewer->setGeometry(QRect(QPoint(10, 10), size));
        // A scroll bar that appears after zooming in would shrink the viewport, and with it move
        // the centre the tests compare against.
        viewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        parent.show();
    }
    // show() only asks for the window. Tests that send mouse or wheel events wait here first, so
    // that the window is on screen with its final geometry.
    bool exposed() { return QTest::qWaitForWindowExposed(&parent); }
    // Shows an image of one colour; the viewer keeps its own copy.
    QGraphicsPixmapItem* showFilled(const QSize& size, QColor fill)
    {
        // This image dies when the function returns, so the helper only works because setImage()
        // does not hold on to the pointer.
        const QImage image = filledImage(size, fill);
        return viewer->setImage(&image);
    }

    // Owns the viewer as its parent widget, so the fixture never deletes it. A viewer that is
    // destroyed earlier removes itself from its parent, which makes closing it inside a test
    // harmless here.
    QWidget parent;
    rkImgViewer* viewer = nullptr;
};

// Viewport point over the centre of image pixel (x, y) of the viewer's current image.
QPoint pixelCentre(const rkImgViewer* viewer, int x, int y)
{
    // The item is drawn at an offset of minus half the image size, so item coordinates start at
    // the image centre. The 0.5 aims at the middle of a pixel: in a 100 x 50 image, pixel (0, 0)
    // becomes (-49.5, -24.5). Pixels outside the image work too: x = 100 gives 50.5.
    const QPointF itemPoint(x + 0.5 - viewer->imageSize.width() * 0.5, y + 0.5 - viewer->imageSize.height() * 0.5);
    // Going through the item's own mapping takes its current position into account, so the result
    // holds for a dragged image as well.
    return viewportPointOf(viewer, viewer->pixmapItem->mapToScene(itemPoint));
}

// Connects input viewer a and output viewer b the way the main window pairs them.
void pair(rkImgViewer* a, rkImgViewer* b)
{
    // Zoom and movement are linked in both directions. This does not loop only because scaleImg()
    // and moveImg() emit no signal themselves.
    QObject::connect(a, &rkImgViewer::imgScaled, b, &rkImgViewer::scaleImg);
    QObject::connect(a, &rkImgViewer::imgMoved, b, &rkImgViewer::moveImg);
    QObject::connect(b, &rkImgViewer::imgScaled, a, &rkImgViewer::scaleImg);
    QObject::connect(b, &rkImgViewer::imgMoved, a, &rkImgViewer::moveImg);
    // Only this direction is connected: hovering over b makes a read out the same pixel, so a is
    // the one that needs the label.
    QObject::connect(b, &rkImgViewer::pixelSelected, a, &rkImgViewer::selectPixel);
}

} // namespace

class TestRkImgViewer : public QObject {
    Q_OBJECT

private slots:
    void init();

    void startsEmpty();
    void sceneOwnership();
    void fitOnSetImage_data();
    void fitOnSetImage();
    void setImageKeepsOwnCopy();
    void setImageReusesItem();
    void setImageRejectsNothing_data();
    void setImageRejectsNothing();
    void zoomToReplacesTransform();
    void wheelSteps_data();
    void wheelSteps();
    void wheelWithoutImageIgnored();
    void readoutUnderMouse_data();
    void readoutUnderMouse();
    void readoutColours_data();
    void readoutColours();
    void readoutAfterClear();
    void readoutOfGreyImages_data();
    void readoutOfGreyImages();
    void selectPixelWithoutLabel();
    void moveWithoutLabelEmitsPixel();
    void moveWithoutImageReadsNothing();
    void pairedZoom();
    void pairedHover();
    void pairedDrag();
    void scaleImgSlotEmitsNothing();
    void moveImgWithoutItem();
    void clearThenSetRefits();
    void showMat_data();
    void showMat();
    void shownMatSharesPixmapPixels_data();
    void shownMatSharesPixmapPixels();
    void shownGreyCopyMatchesMatrix_data();
    void shownGreyCopyMatchesMatrix();
    void wideImageDrawsFarColumns_data();
    void wideImageDrawsFarColumns();
    void showImage();
    void closeDeletesViewer();

private:
    std::unique_ptr<QTemporaryDir> tempDir;
};

void TestRkImgViewer::init()
{
    tempDir = std::make_unique<QTemporaryDir>();
    QVERIFY(tempDir->isValid());
}

void TestRkImgViewer::startsEmpty()
{
    rkImgViewer viewer;
    QVERIFY(viewer.pixmapItem == nullptr);
    QVERIFY(!viewer.imageSize.isValid());
    QCOMPARE(viewer.imageSize, QSize(-1, -1));
    QVERIFY(viewer.readoutLabel == nullptr);
    QVERIFY(viewer.shownImage() == nullptr);
    QVERIFY(viewer.scene() != nullptr);
    QCOMPARE(viewer.resizeAnchor(), QGraphicsView::AnchorUnderMouse);
    QCOMPARE(viewer.transformationAnchor(), QGraphicsView::AnchorUnderMouse);
    QCOMPARE(QString(viewer.metaObject()->className()), QStringLiteral("rkImgViewer"));
}

void TestRkImgViewer::sceneOwnership()
{
    QWidget parent;
    auto* viewer = new rkImgViewer(&parent);
    // QPointer turns null when its object is destroyed, so it can be tested after the viewer has
    // gone without touching freed memory.
    QPointer<QGraphicsScene> scene = viewer->scene();
    QCOMPARE(scene->parent(), &parent);
    delete viewer;
    QVERIFY(scene); // the parent widget, not the viewer, destroys the scene

    // With no parent widget the scene falls to the viewer itself, since nothing else would destroy
    // it.
    rkImgViewer orphan;
    QCOMPARE(orphan.scene()->parent(), &orphan);
}

void TestRkImgViewer::fitOnSetImage_data()
{
    // The expected scale is the smaller of the width and height ratios, so the whole image stays
    // visible. For 300 x 300 in 200 x 100 the ratios are 2/3 and 1/3, and 1/3 wins; for 100 x 50
    // in 400 x 300 they are 4 and 6, so a small image is enlarged to 4.
    QTest::addColumn<QSize>("viewSize");
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<double>("scale");
    QTest::newRow("1000x500 in 500x500") << QSize(500, 500) << QSize(1000, 500) << 0.5;
    QTest::newRow("100x50 in 400x300") << QSize(400, 300) << QSize(100, 50) << 4.0;
    QTest::newRow("tall 50x300 in 400x300") << QSize(400, 300) << QSize(50, 300) << 1.0;
    QTest::newRow("300x300 in 200x100") << QSize(200, 100) << QSize(300, 300) << 1.0 / 3.0;
}

void TestRkImgViewer::fitOnSetImage()
{
    QFETCH(QSize, viewSize);
    QFETCH(QSize, imageSize);
    QFETCH(double, scale);

    ViewerFixture f(viewSize);
    QVERIFY(f.exposed());
    // The expected scales hold only for exactly this size, so a changed geometry is reported here
    // and not as a wrong scale.
    QCOMPARE(f.viewer->size(), viewSize);
    QSignalSpy scaled(f.viewer, &rkImgViewer::imgScaled);

    const QImage image = filledImage(imageSize, Qt::darkCyan);
    QGraphicsPixmapItem* item = f.viewer->setImage(&image);
    QVERIFY(item != nullptr);
    QCOMPARE(item, f.viewer->pixmapItem);
    QCOMPARE(f.viewer->imageSize, imageSize);
    QCOMPARE(f.viewer->transform().m11(), scale);
    QCOMPARE(f.viewer->transform().m22(), scale);
    QCOMPARE(f.viewer->transform().m12(), 0.0);
    // Minus half the size puts the image centre on the item's origin. Pixel lookups depend on
    // this, and position (0, 0) then means centred.
    QCOMPARE(item->offset(), QPointF(-imageSize.width() * 0.5, -imageSize.height() * 0.5));
    QCOMPARE(item->pos(), QPointF(0, 0));
    QCOMPARE(item->flags(), QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
    QCOMPARE(item->pixmap().size(), imageSize);

    QCOMPARE(scaled.count(), 1);
    QCOMPARE(scaled.at(0).at(0).value<QTransform>(), f.viewer->transform());
    // The image centre sits in the middle of the view.
    const QPoint mid = f.viewer->viewport()->rect().center();
    // The centre of a QRect is a whole number, so for an even size it lies half a pixel off the
    // true middle. One viewport pixel covers 1 / scale scene units, which is the tolerance: 2
    // units at scale 0.5.
    const QPointF sceneMid = f.viewer->mapToScene(mid);
    QVERIFY2(qAbs(sceneMid.x()) <= 1.0 / scale && qAbs(sceneMid.y()) <= 1.0 / scale,
             qPrintable(QStringLiteral("%1, %2").arg(sceneMid.x()).arg(sceneMid.y())));
}

void TestRkImgViewer::setImageKeepsOwnCopy()
{
    ViewerFixture f;
    QImage image = filledImage(QSize(8, 4), Qt::red);
    f.viewer->setImage(&image);
    QVERIFY(f.viewer->shownImage() != nullptr);
    QVERIFY(f.viewer->shownImage() != &image);
    image.fill(Qt::green); // the caller's later changes do not reach the viewer's copy
    QCOMPARE(f.viewer->shownImage()->pixel(3, 2), qRgb(255, 0, 0));
    QCOMPARE(f.viewer->shownImage()->size(), QSize(8, 4));
}

void TestRkImgViewer::setImageReusesItem()
{
    ViewerFixture f;
    const QImage first = filledImage(QSize(100, 50), Qt::red);
    const QImage second = filledImage(QSize(30, 60), Qt::blue);
    QGraphicsPixmapItem* item = f.viewer->setImage(&first);
    item->setPos(12, 7);
    QCOMPARE(f.viewer->setImage(&second), item);
    QCOMPARE(f.viewer->scene()->items().size(), 1);
    QCOMPARE(item->pos(), QPointF(0, 0));
    QCOMPARE(item->offset(), QPointF(-15, -30));
    QCOMPARE(item->pixmap().size(), QSize(30, 60));
    QCOMPARE(f.viewer->imageSize, QSize(30, 60));
    QCOMPARE(f.viewer->shownImage()->pixel(0, 0), qRgb(0, 0, 255));
}

void TestRkImgViewer::setImageRejectsNothing_data()
{
    QTest::addColumn<bool>("nullPointer");
    QTest::newRow("null pointer") << true;
    QTest::newRow("null image") << false;
}

void TestRkImgViewer::setImageRejectsNothing()
{
    // Nothing to show clears the viewer instead of dividing by a zero image size.
    QFETCH(bool, nullPointer);
    ViewerFixture f;
    f.showFilled(QSize(20, 10), Qt::red);
    const QTransform before = f.viewer->transform();
    QSignalSpy scaled(f.viewer, &rkImgViewer::imgScaled);

    const QImage none;
    QVERIFY(f.viewer->setImage(nullPointer ? nullptr : &none) == nullptr);
    QVERIFY(f.viewer->pixmapItem == nullptr);
    QVERIFY(f.viewer->shownImage() == nullptr);
    QVERIFY(f.viewer->scene()->items().isEmpty());
    QCOMPARE(scaled.count(), 0);
    QCOMPARE(f.viewer->transform(), before);
    QCOMPARE(f.viewer->imageSize, QSize(20, 10));
}

void TestRkImgViewer::zoomToReplacesTransform()
{
    ViewerFixture f;
    f.showFilled(QSize(100, 50), Qt::red);
    QSignalSpy scaled(f.viewer, &rkImgViewer::imgScaled);
    f.viewer->zoomTo(2.0);
    f.viewer->zoomTo(3.0);
    // Zooming is absolute: 2.0 followed by 3.0 gives 3.0, where multiplying would give 6.0.
    QCOMPARE(f.viewer->transform(), QTransform::fromScale(3.0, 3.0));
    QCOMPARE(scaled.count(), 2);
    QCOMPARE(scaled.at(1).at(0).value<QTransform>(), QTransform::fromScale(3.0, 3.0));
    // The second signal argument is the scene point at the middle of the viewer. scaleImg()
    // centres on it, which is how a paired viewer ends up showing the same part.
    const QPointF centre = scaled.at(1).at(1).toPointF();
    QCOMPARE(centre, f.viewer->mapToScene(QPoint(f.viewer->width() / 2, f.viewer->height() / 2)));
}

void TestRkImgViewer::wheelSteps_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<QVector<int>>("deltas");
    QTest::addColumn<double>("expected");
    // A notch is a delta of 120 and multiplies the scale by 1.1 forward or 0.9 back. So 240 gives
    // 1.1 * 1.1 = 1.21, and one step in and one out gives 1.1 * 0.9 = 0.99, not 1.0. Less than a
    // full notch counts as none.
    QTest::newRow("two notches in one event from 1.0") << 1.0 << QVector<int>{240} << 1.21;
    QTest::newRow("two single notches from 1.0") << 1.0 << QVector<int>{120, 120} << 1.21;
    QTest::newRow("one notch back from 1.1") << 1.1 << QVector<int>{-120} << 0.99;
    QTest::newRow("in then out does not return") << 1.0 << QVector<int>{120, -120} << 0.99;
    QTest::newRow("half notch") << 1.0 << QVector<int>{60} << 1.0;
    QTest::newRow("half notch back") << 0.7 << QVector<int>{-60} << 0.7;
}

void TestRkImgViewer::wheelSteps()
{
    QFETCH(double, start);
    QFETCH(QVector<int>, deltas);
    QFETCH(double, expected);

    ViewerFixture f;
    QVERIFY(f.exposed());
    f.showFilled(QSize(100, 50), Qt::red);
    // Sets the start scale before the spy exists, because zoomTo() emits imgScaled too and would
    // spoil the count.
    f.viewer->zoomTo(start);
    QSignalSpy scaled(f.viewer, &rkImgViewer::imgScaled);

    for (int delta : deltas)
        QVERIFY(wheel(f.viewer, delta));

    QCOMPARE(scaled.count(), deltas.size()); // every event announces, even an unchanged scale
    const QTransform tf = f.viewer->transform();
    // Repeated multiplication leaves rounding errors in the last digits, so the scale is compared
    // with a small tolerance.
    QVERIFY2(qAbs(tf.m11() - expected) < 1e-12, qPrintable(QString::number(tf.m11(), 'g', 17)));
    QCOMPARE(tf.m22(), tf.m11());
    QCOMPARE(scaled.last().at(0).value<QTransform>(), tf);
}

void TestRkImgViewer::wheelWithoutImageIgnored()
{
    ViewerFixture f;
    QVERIFY(f.exposed());
    QSignalSpy scaled(f.viewer, &rkImgViewer::imgScaled);
    wheel(f.viewer, 240);
    QCOMPARE(scaled.count(), 0);
    // The transform is still the identity, so the event changed nothing even though it carried two
    // full notches.
    QCOMPARE(f.viewer->transform(), QTransform());
}

void TestRkImgViewer::readoutUnderMouse_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("text");
    // Hue is shown as half its angle in degrees, so blue at 240 reads 120, while saturation and
    // value run to 255. Grey has no hue and reads 0.
    QTest::newRow("top-left corner") << QPoint(0, 0) << "Position:[0, 0]  Color(RGB):[255, 0, 0] (HSV):[0, 255, 255]";
    QTest::newRow("bottom-right corner") << QPoint(99, 49)
                                         << "Position:[99, 49]  Color(RGB):[128, 128, 128] (HSV):[0, 0, 128]";
    QTest::newRow("blue inside") << QPoint(40, 20) << "Position:[40, 20]  Color(RGB):[0, 0, 255] (HSV):[120, 255, 255]";
    QTest::newRow("x = 100") << QPoint(100, 0) << "out of image...";
    QTest::newRow("x = -1") << QPoint(-1, 10) << "out of image...";
    QTest::newRow("y = 50") << QPoint(50, 50) << "out of image...";
}

void TestRkImgViewer::readoutUnderMouse()
{
    QFETCH(QPoint, pixel);
    QFETCH(QString, text);

    ViewerFixture f;
    QVERIFY(f.exposed());
    QLabel label;
    f.viewer->readoutLabel = &label;
    // The fill colour appears in none of the expected texts, so reading a neighbouring pixel by
    // mistake fails the row.
    QImage image = filledImage(QSize(100, 50), QColor(10, 200, 30));
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(99, 49, qRgb(128, 128, 128));
    image.setPixel(40, 20, qRgb(0, 0, 255));
    // The fit gives min(400 / 100, 300 / 50) = 4, at which the image spans the view's full width
    // and columns -1 and 100 lie outside it. At 2.0 it covers only 200 x 100 and both can be
    // reached.
    f.viewer->setImage(&image);
    f.viewer->zoomTo(2.0); // leaves a margin round the image for positions outside it
    QSignalSpy selected(f.viewer, &rkImgViewer::pixelSelected);

    mouseMove(f.viewer, pixelCentre(f.viewer, pixel.x(), pixel.y()));
    QCOMPARE(label.text(), text);
    QCOMPARE(selected.count(), 0); // a viewer with its own label reads out directly
}

void TestRkImgViewer::readoutColours_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("text");
    QTest::newRow("red") << QColor(255, 0, 0) << "Position:[3, 1]  Color(RGB):[255, 0, 0] (HSV):[0, 255, 255]";
    QTest::newRow("grey") << QColor(128, 128, 128) << "Position:[3, 1]  Color(RGB):[128, 128, 128] (HSV):[0, 0, 128]";
    QTest::newRow("blue") << QColor(0, 0, 255) << "Position:[3, 1]  Color(RGB):[0, 0, 255] (HSV):[120, 255, 255]";
    QTest::newRow("yellow") << QColor(255, 255, 0) << "Position:[3, 1]  Color(RGB):[255, 255, 0] (HSV):[30, 255, 255]";
}

void TestRkImgViewer::readoutColours()
{
    QFETCH(QColor, colour);
    QFETCH(QString, text);
    ViewerFixture f;
    QLabel label;
    f.viewer->readoutLabel = &label;
    QImage image = filledImage(QSize(6, 4), Qt::black);
    // The position is uneven on purpose: with x and y swapped, the lookup would hit (1, 3), which
    // is still inside the 6 x 4 image but black.
    image.setPixel(3, 1, colour.rgb());
    f.viewer->setImage(&image);
    // Calling the slot directly skips the mapping from mouse to pixel, so the window need not be
    // exposed.
    f.viewer->selectPixel(QPoint(3, 1));
    QCOMPARE(label.text(), text);
}

void TestRkImgViewer::readoutAfterClear()
{
    ViewerFixture f;
    QLabel label;
    f.viewer->readoutLabel = &label;
    f.showFilled(QSize(100, 50), Qt::red);
    f.viewer->clearImage();
    QVERIFY(f.viewer->shownImage() == nullptr);
    QVERIFY(f.viewer->pixmapItem == nullptr);
    QVERIFY(f.viewer->scene()->items().isEmpty());
    QCOMPARE(f.viewer->imageSize, QSize(100, 50)); // kept after clearing

    f.viewer->selectPixel(QPoint(10, 10));
    QCOMPARE(label.text(), QStringLiteral("mpImg is null"));
    f.viewer->selectPixel(QPoint(100, 10));
    QCOMPARE(label.text(), QStringLiteral("out of image..."));
}

void TestRkImgViewer::readoutOfGreyImages_data()
{
    QTest::addColumn<QString>("source"); // how the image reaches the viewer
    QTest::addColumn<QString>("text");
    QTest::newRow("8-bit matrix") << "mat8"
                                  << "Position:[3, 1]  Gray:[200]";
    QTest::newRow("16-bit matrix, its own levels") << "mat16"
                                                   << "Position:[3, 1]  Gray:[51400]";
    QTest::newRow("Grayscale8 image") << "image8"
                                      << "Position:[3, 1]  Gray:[200]";
    QTest::newRow("Grayscale16 image") << "image16"
                                       << "Position:[3, 1]  Gray:[51400]";
    QTest::newRow("colour matrix keeps RGB and HSV") << "mat8c3"
                                                     << "Position:[3, 1]  Color(RGB):[200, 200, 200] (HSV):[0, 0, 200]";
    QTest::newRow("colour image after a 16-bit one") << "mat16 then colour"
                                                     << "Position:[3, 1]  Color(RGB):[255, 0, 0] (HSV):[0, 255, 255]";
}

void TestRkImgViewer::readoutOfGreyImages()
{
    QFETCH(QString, source);
    QFETCH(QString, text);
    ViewerFixture f;
    QLabel label;
    f.viewer->readoutLabel = &label;
    cv::Mat mat8(4, 6, CV_8UC1, cv::Scalar(0));
    mat8.at<uchar>(1, 3) = 200;
    cv::Mat mat16(4, 6, CV_16UC1, cv::Scalar(0));
    mat16.at<ushort>(1, 3) = 51400;
    if (source == "mat8") {
        QVERIFY(showMatInViewer(mat8, f.viewer));
    } else if (source.startsWith("mat16")) {
        QVERIFY(showMatInViewer(mat16, f.viewer));
        if (source.endsWith("colour"))
            f.showFilled(QSize(6, 4), Qt::red);
    } else if (source == "mat8c3") {
        cv::Mat colour(4, 6, CV_8UC3, cv::Scalar(0, 0, 0));
        colour.at<cv::Vec3b>(1, 3) = cv::Vec3b(200, 200, 200);
        QVERIFY(showMatInViewer(colour, f.viewer));
    } else {
        const bool deep = source == "image16";
        QImage image(6, 4, deep ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8);
        image.fill(0);
        if (deep)
            reinterpret_cast<quint16*>(image.scanLine(1))[3] = 51400;
        else
            image.scanLine(1)[3] = 200;
        QVERIFY(showImageInViewer(&image, f.viewer));
    }
    f.viewer->selectPixel(QPoint(3, 1));
    QCOMPARE(label.text(), text);
}

void TestRkImgViewer::selectPixelWithoutLabel()
{
    // Must not crash when called on a viewer that has no label.
    ViewerFixture f;
    f.showFilled(QSize(10, 10), Qt::red);
    f.viewer->selectPixel(QPoint(1, 1));
    // The second call takes the out-of-image branch, which writes to the label as well and needs
    // the same null check.
    f.viewer->selectPixel(QPoint(-1, 1));
    QVERIFY(f.viewer->readoutLabel == nullptr);
}

void TestRkImgViewer::moveWithoutLabelEmitsPixel()
{
    ViewerFixture f;
    QVERIFY(f.exposed());
    f.showFilled(QSize(100, 50), Qt::red);
    f.viewer->zoomTo(2.0);
    QSignalSpy selected(f.viewer, &rkImgViewer::pixelSelected);
    QSignalSpy moved(f.viewer, &rkImgViewer::imgMoved);

    mouseMove(f.viewer, pixelCentre(f.viewer, 99, 49));
    mouseMove(f.viewer, pixelCentre(f.viewer, 101, 3));
    QCOMPARE(selected.count(), 2);
    QCOMPARE(selected.at(0).at(0).toPoint(), QPoint(99, 49));
    // The sender passes on image coordinates without judging them; selectPixel() on the receiving
    // side decides what is outside.
    QCOMPARE(selected.at(1).at(0).toPoint(), QPoint(101, 3)); // outside positions are sent too
    QCOMPARE(moved.count(), 0);                               // nothing is dragged
}

void TestRkImgViewer::moveWithoutImageReadsNothing()
{
    ViewerFixture f;
    QVERIFY(f.exposed());
    // The preset text shows whether the label was touched: with no image, even the out-of-image
    // message must not be written.
    QLabel label(QStringLiteral("Pixel info: ..."));
    f.viewer->readoutLabel = &label;
    QSignalSpy selected(f.viewer, &rkImgViewer::pixelSelected);
    mouseMove(f.viewer, QPoint(50, 50));
    QCOMPARE(label.text(), QStringLiteral("Pixel info: ..."));
    QCOMPARE(selected.count(), 0);
}

void TestRkImgViewer::pairedZoom()
{
    ViewerFixture a(QSize(500, 500));
    ViewerFixture b(QSize(500, 500));
    QVERIFY(a.exposed() && b.exposed());
    pair(a.viewer, b.viewer);
    const QImage input = filledImage(QSize(1000, 500), Qt::red);
    // This already sends a scale to a, which has no image yet. Setting a's image afterwards fits
    // it and sends its own scale to b, so a decides the common zoom.
    b.showFilled(QSize(1000, 500), Qt::blue);
    a.viewer->setImage(&input);
    QCOMPARE(a.viewer->transform().m11(), 0.5);
    QCOMPARE(b.viewer->transform(), a.viewer->transform());

    // Both spies start after the images are set, so that the signals from fitting are not counted.
    QSignalSpy bScaled(b.viewer, &rkImgViewer::imgScaled);
    QSignalSpy aScaled(a.viewer, &rkImgViewer::imgScaled);
    QVERIFY(wheel(a.viewer, 120));
    QCOMPARE(aScaled.count(), 1);
    QVERIFY(qAbs(a.viewer->transform().m11() - 0.55) < 1e-12);
    QCOMPARE(b.viewer->transform(), a.viewer->transform());
    QCOMPARE(bScaled.count(), 0); // the slot emits nothing: no echo

    // And the other way round.
    QVERIFY(wheel(b.viewer, -120));
    QCOMPARE(a.viewer->transform(), b.viewer->transform());
    // 0.5 * 1.1 = 0.55 from the first step, then 0.55 * 0.9 = 0.495. The count for a stays at 1
    // because this change reached it through the slot.
    QVERIFY(qAbs(a.viewer->transform().m11() - 0.495) < 1e-12);
    QCOMPARE(aScaled.count(), 1);
}

void TestRkImgViewer::pairedHover()
{
    ViewerFixture a;
    ViewerFixture b;
    QVERIFY(a.exposed() && b.exposed());
    pair(a.viewer, b.viewer);
    QLabel pixelInfo;
    a.viewer->readoutLabel = &pixelInfo;

    QImage input = filledImage(QSize(100, 50), Qt::white);
    // The marked pixel exists only in the input image. Hovering over the all-blue output must
    // therefore show red, which proves that the colour is read from a's own image.
    input.setPixel(10, 5, qRgb(255, 0, 0));
    const QImage output = filledImage(QSize(100, 50), Qt::blue);
    a.viewer->setImage(&input);
    b.viewer->setImage(&output);

    mouseMove(b.viewer, pixelCentre(b.viewer, 10, 5));
    QCOMPARE(pixelInfo.text(), QStringLiteral("Position:[10, 5]  Color(RGB):[255, 0, 0] (HSV):[0, 255, 255]"));
    mouseMove(b.viewer, pixelCentre(b.viewer, 11, 5));
    QCOMPARE(pixelInfo.text(), QStringLiteral("Position:[11, 5]  Color(RGB):[255, 255, 255] (HSV):[0, 0, 255]"));
}

void TestRkImgViewer::pairedDrag()
{
    ViewerFixture a;
    ViewerFixture b;
    QVERIFY(a.exposed() && b.exposed());
    pair(a.viewer, b.viewer);
    const QImage input = filledImage(QSize(100, 50), Qt::red);
    const QImage output = filledImage(QSize(100, 50), Qt::blue);
    a.viewer->setImage(&input);
    b.viewer->setImage(&output);
    // At scale 1.0 one viewport pixel is one scene unit, so mouse distances can be compared
    // directly with item positions.
    a.viewer->zoomTo(1.0);
    QSignalSpy moved(a.viewer, &rkImgViewer::imgMoved);

    // Pressing on the image matters: the item is movable and selectable, so the press has to land
    // on it to select it and start the drag.
    const QPoint start = pixelCentre(a.viewer, 50, 25);
    mousePress(a.viewer, start);
    QVERIFY(a.viewer->pixmapItem->isSelected());

    mouseMove(a.viewer, start + QPoint(10, 4), Qt::LeftButton);
    const QPointF afterFirst = a.viewer->pixmapItem->pos();
    QCOMPARE(afterFirst, QPointF(10, 4));
    QCOMPARE(b.viewer->pixmapItem->pos(), QPointF(0, 0)); // trails by one movement

    mouseMove(a.viewer, start + QPoint(25, 9), Qt::LeftButton);
    QCOMPARE(a.viewer->pixmapItem->pos(), QPointF(25, 9));
    QCOMPARE(b.viewer->pixmapItem->pos(), afterFirst);
    QCOMPARE(moved.count(), 2);
    // The signal carries the position from before the current movement. The second one sends (10,
    // 4) while a already stands at (25, 9), which is why b lags.
    QCOMPARE(moved.at(1).at(0).toPointF(), afterFirst);

    mouseRelease(a.viewer, start + QPoint(25, 9));
    QVERIFY(!a.viewer->pixmapItem->isSelected());
    mouseMove(a.viewer, start + QPoint(40, 9));
    QCOMPARE(moved.count(), 2); // a plain move after the drag sends no position
    QCOMPARE(a.viewer->pixmapItem->pos(), QPointF(25, 9));
}

void TestRkImgViewer::scaleImgSlotEmitsNothing()
{
    ViewerFixture f;
    QVERIFY(f.exposed());
    // Has to be larger than the view: a scene that fits inside it leaves no room to scroll, and
    // the view could not be centred on (100, -50).
    f.showFilled(QSize(1000, 1000), Qt::red);
    f.viewer->zoomTo(5.0);
    QSignalSpy scaled(f.viewer, &rkImgViewer::imgScaled);
    f.viewer->scaleImg(QTransform::fromScale(2.0, 2.0), QPointF(100, -50));
    QCOMPARE(f.viewer->transform(), QTransform::fromScale(2.0, 2.0)); // replaced, not combined
    const QPointF centre = f.viewer->mapToScene(f.viewer->viewport()->rect().center());
    QVERIFY2(qAbs(centre.x() - 100) <= 1.0 && qAbs(centre.y() + 50) <= 1.0,
             qPrintable(QStringLiteral("%1, %2").arg(centre.x()).arg(centre.y())));
    QCOMPARE(scaled.count(), 0);
}

void TestRkImgViewer::moveImgWithoutItem()
{
    ViewerFixture f;
    // Paired viewers may receive a position while they have no image, so the slot has to cope with
    // a null item.
    f.viewer->moveImg(QPointF(5, 5));
    QVERIFY(f.viewer->pixmapItem == nullptr);
    f.showFilled(QSize(10, 10), Qt::red);
    QSignalSpy moved(f.viewer, &rkImgViewer::imgMoved);
    f.viewer->moveImg(QPointF(5, -3));
    QCOMPARE(f.viewer->pixmapItem->pos(), QPointF(5, -3));
    QCOMPARE(moved.count(), 0);
}

void TestRkImgViewer::clearThenSetRefits()
{
    ViewerFixture f(QSize(500, 500));
    QVERIFY(f.exposed());
    f.showFilled(QSize(1000, 500), Qt::red);
    f.viewer->zoomTo(3.0);
    f.viewer->clearImage();
    QVERIFY(f.viewer->scene()->items().isEmpty());

    const QImage second = filledImage(QSize(100, 250), Qt::blue);
    QGraphicsPixmapItem* item = f.viewer->setImage(&second);
    QVERIFY(item != nullptr);
    QCOMPARE(f.viewer->scene()->items().size(), 1);
    // A fresh fit gives min(500 / 100, 500 / 250) = 2.0. A result of 3.0 would mean that the zoom
    // from before the clearing had survived.
    QCOMPARE(f.viewer->transform().m11(), 2.0);
    QCOMPARE(f.viewer->imageSize, QSize(100, 250));
    QCOMPARE(item->pixmap().toImage().pixel(0, 0), qRgb(0, 0, 255));
}

void TestRkImgViewer::showMat_data()
{
    QTest::addColumn<int>("matType");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("shown");
    QTest::newRow("3 channels") << CV_8UC3 << 20 << true;
    QTest::newRow("1 channel") << CV_8UC1 << 20 << true;
    QTest::newRow("16-bit") << CV_16UC1 << 20 << true;
    QTest::newRow("empty") << CV_8UC3 << 0 << false;
    QTest::newRow("no image form") << CV_32FC1 << 20 << false;
}

void TestRkImgViewer::showMat()
{
    QFETCH(int, matType);
    QFETCH(int, rows);
    QFETCH(bool, shown);

    ViewerFixture f;
    f.showFilled(QSize(7, 7), Qt::green);

    cv::Mat mat(rows, 30, matType, cv::Scalar(10 * 256 + 1, 20 * 256 + 2, 30 * 256 + 3));
    if (CV_MAT_DEPTH(matType) == CV_8U)
        mat.setTo(cv::Scalar(10, 20, 30));
    QCOMPARE(showMatInViewer(mat, f.viewer), shown);
    if (!shown) {
        QVERIFY(f.viewer->pixmapItem == nullptr);
        QVERIFY(f.viewer->shownImage() == nullptr);
        return;
    }
    QVERIFY(f.viewer->shownImage() != nullptr);
    QCOMPARE(f.viewer->imageSize, QSize(30, rows));
    const QRgb px = f.viewer->shownImage()->pixel(29, rows - 1);
    QCOMPARE(qBlue(px), 10);
    QCOMPARE(qRed(px), mat.channels() == 1 ? 10 : 30);
}

void TestRkImgViewer::shownMatSharesPixmapPixels_data()
{
    QTest::addColumn<int>("matType");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("shared");
    // Grey stays one byte a pixel; opaque colour is handed to Qt as RGB32, which it takes as is.
    QTest::newRow("grey") << CV_8UC1 << int(QImage::Format_Grayscale8) << true;
    QTest::newRow("colour") << CV_8UC3 << int(QImage::Format_RGB32) << true;
    // Four channels may carry alpha: Qt scans it and makes a pixmap of its own, even when opaque.
    QTest::newRow("with alpha") << CV_8UC4 << int(QImage::Format_ARGB32) << false;
}

void TestRkImgViewer::shownMatSharesPixmapPixels()
{
    QFETCH(int, matType);
    QFETCH(int, format);
    QFETCH(bool, shared);

    ViewerFixture f;
    cv::Mat mat(6, 10, matType, cv::Scalar(40, 80, 120, 255));
    QVERIFY(showMatInViewer(mat, f.viewer));
    QCOMPARE(int(f.viewer->shownImage()->format()), format);
    QVERIFY(f.viewer->shownImage()->constBits() != mat.data); // the viewer's own copy
    const QImage drawn = f.viewer->pixmapItem->pixmap().toImage();
    QCOMPARE(drawn.constBits() == f.viewer->shownImage()->constBits(), shared);
    const QRgb px = drawn.pixel(9, 5);
    QCOMPARE(qRed(px), mat.channels() == 1 ? 40 : 120);
    QCOMPARE(qBlue(px), 40);
}

void TestRkImgViewer::shownGreyCopyMatchesMatrix_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("inLargerMatrix");
    // A large image is copied in stripes of rows by several threads; every row must land.
    QTest::newRow("small") << QSize(10, 6) << false;
    QTest::newRow("padded rows") << QSize(13, 7) << false;
    QTest::newRow("striped") << QSize(4096, 4099) << false;
    QTest::newRow("striped, padded rows") << QSize(4097, 4099) << false;
    QTest::newRow("striped, part of a larger matrix") << QSize(4093, 4099) << true;
}

void TestRkImgViewer::shownGreyCopyMatchesMatrix()
{
    QFETCH(QSize, size);
    QFETCH(bool, inLargerMatrix);

    cv::Mat whole(size.height() + 2, size.width() + 3, CV_8UC1);
    cv::randu(whole, cv::Scalar(0), cv::Scalar(256));
    const cv::Mat mat = inLargerMatrix ? whole(cv::Rect(1, 2, size.width(), size.height()))
                                       : whole(cv::Rect(0, 0, size.width(), size.height())).clone();
    ViewerFixture f;
    QVERIFY(showMatInViewer(mat, f.viewer));
    const QImage* shown = f.viewer->shownImage();
    QCOMPARE(shown->size(), size);
    QCOMPARE(shown->format(), QImage::Format_Grayscale8);
    const cv::Mat shownMat(shown->height(), shown->width(), CV_8UC1, const_cast<uchar*>(shown->constBits()),
                           size_t(shown->bytesPerLine()));
    QCOMPARE(cv::norm(shownMat, mat, cv::NORM_INF), 0.0);
}

void TestRkImgViewer::wideImageDrawsFarColumns_data()
{
    QTest::addColumn<int>("centreColumn");
    // Beyond column 32,767 a 16-bit or 16.16 fixed-point coordinate would wrap.
    QTest::newRow("near the left edge") << 1000;
    QTest::newRow("below 32,768") << 32000;
    QTest::newRow("across 32,768") << 32768;
    QTest::newRow("far right") << 39500;
}

void TestRkImgViewer::wideImageDrawsFarColumns()
{
    QFETCH(int, centreColumn);
    constexpr int kWidth = 40000;
    constexpr int kHeight = 8;
    constexpr int kStripe = 16; // columns per black or white stripe
    constexpr double kScale = 2;
    auto levelOf = [](int column) {
        return (column / kStripe) % 2 ? 255 : 0;
    };

    cv::Mat mat(kHeight, kWidth, CV_8UC1);
    for (int x = 0; x < kWidth; ++x)
        mat.col(x).setTo(levelOf(x));
    ViewerFixture f;
    QVERIFY(f.exposed());
    QVERIFY(showMatInViewer(mat, f.viewer));
    f.viewer->zoomTo(kScale);
    f.viewer->centerOn(centreColumn - kWidth * 0.5, 0);
    const QImage shot = f.viewer->viewport()->grab().toImage();

    // The shot has device pixels; the view maps logical ones.
    const QTransform toScene = f.viewer->viewportTransform().inverted();
    const double ratio = shot.devicePixelRatio();
    const int row = shot.height() / 2;
    int compared = 0;
    for (int d = 0; d < shot.width(); ++d) {
        // Image columns under the left edge, centre and right edge of this device pixel.
        auto columnAt = [&](double dd) {
            const QPointF logical((d + dd) / ratio, (row + 0.5) / ratio);
            return int(std::floor(toScene.map(logical).x() + kWidth * 0.5));
        };
        const int column = columnAt(0.5);
        if (levelOf(columnAt(0.01)) != levelOf(columnAt(0.99)) || column < 0 || column >= kWidth)
            continue; // a stripe edge, or outside the image
        QCOMPARE(qGray(shot.pixel(d, row)), levelOf(column));
        ++compared;
    }
    QVERIFY(compared > shot.width() / 2);
}

void TestRkImgViewer::showImage()
{
    ViewerFixture f;
    const QImage image = filledImage(QSize(12, 6), Qt::magenta);
    QVERIFY(showImageInViewer(&image, f.viewer));
    QCOMPARE(f.viewer->imageSize, QSize(12, 6));
    QVERIFY(f.viewer->pixmapItem != nullptr);

    // A null image clears the viewer and returns false. With a null viewer, both helpers just
    // return false.
    QVERIFY(!showImageInViewer(nullptr, f.viewer));
    QVERIFY(f.viewer->pixmapItem == nullptr);
    QVERIFY(!showImageInViewer(&image, nullptr));
    QVERIFY(!showMatInViewer(cv::Mat(2, 2, CV_8UC1), nullptr));
}

void TestRkImgViewer::closeDeletesViewer()
{
    ViewerFixture f;
    QVERIFY(f.exposed());
    QPointer<rkImgViewer> viewer = f.viewer;
    QPointer<QGraphicsScene> scene = f.viewer->scene();
    f.showFilled(QSize(10, 10), Qt::red);
    QVERIFY(f.viewer->close());
    QVERIFY(viewer); // deletion is scheduled, not immediate
    // The test never returns to an event loop, so the scheduled deletion has to be delivered by
    // hand. From here on f.viewer dangles, and only the QPointer may be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(viewer.isNull());
    QVERIFY(scene); // still owned by the parent widget
}

// Supplies main() with a QApplication, which widgets require. The .moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestRkImgViewer)
#include "test_rkimgviewer.moc"
