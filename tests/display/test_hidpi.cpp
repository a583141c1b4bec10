// SPDX-License-Identifier: Apache-2.0
// The viewers and the ROI editor at a device pixel ratio of 2 (run with QT_SCALE_FACTOR=2, the
// application set up as designer-host sets it up): the read-out names the pixel that is shown
// under the mouse, and a ROI drawn by mouse has the image-pixel size the drag spans.
#include "imaging/rkimgviewer.h"
#include "roi/drawtools.h"
#include "roi/dsgroidlg.h"
#include "roi/roisettings.h"
#include "support/menudriver.h"
#include "support/roidata.h"
#include "support/scene_events.h"
#include "support/testhost.h"
#include "support/viewer_events.h"
#include "support/widgets.h"

#include <QApplication>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRatio = 2.0;
// The viewer: a 100 x 50 image fitted into 400 x 200 is shown at 4 view pixels per image pixel.
constexpr int kImageWidth = 100;
constexpr int kImageHeight = 50;
constexpr int kViewWidth = 400;
constexpr int kViewHeight = 200;
constexpr int kViewScale = 4;
// The ROI editor's image.
constexpr int kRoiImageWidth = 640;
constexpr int kRoiImageHeight = 480;
// The ROI dialog's size in its form.
constexpr QSize kRoiFormSize(816, 590);
// A drag in many small steps: the corner follows the mouse one step behind and half-way
// from the opposite side, so the shape ends within a few percent of its full size.
constexpr int kDragSteps = 100;
constexpr double kDragLag = 0.05;

// Viewport point, in device-independent pixels, at the centre of image pixel (x, y).
QPoint viewPointOf(int x, int y)
{
    return QPoint(kViewWidth / 2 + (x - kImageWidth / 2) * kViewScale + kViewScale / 2,
                  kViewHeight / 2 + (y - kImageHeight / 2) * kViewScale + kViewScale / 2);
}

} // namespace

class TestHiDpi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(qFuzzyCompare(qApp->devicePixelRatio(), kRatio), "run with QT_SCALE_FACTOR=2");
    }

    void readoutNamesTheShownPixel_data()
    {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("top left") << QPoint(0, 0) << QColor(0, 0, 255);
        QTest::newRow("bottom right") << QPoint(kImageWidth - 1, kImageHeight - 1) << QColor(0, 255, 0);
        QTest::newRow("inside") << QPoint(37, 21) << QColor(255, 0, 0);
    }
    void readoutNamesTheShownPixel()
    {
        QFETCH(QPoint, pixel);
        QFETCH(QColor, colour);
        QImage image(kImageWidth, kImageHeight, QImage::Format_RGB32);
        image.fill(QColor(128, 128, 128));
        image.setPixelColor(pixel, colour);

        QWidget window;
        QLabel label(&window);
        rkImgViewer viewer(&window);
        viewer.setFrameShape(QFrame::NoFrame);
        viewer.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewer.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewer.setGeometry(0, 0, kViewWidth, kViewHeight);
        viewer.readoutLabel = &label;
        window.resize(kViewWidth, kViewHeight);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        viewer.setImage(&image);
        QCOMPARE(viewer.transform().m11(), double(kViewScale));

        const QPoint at = viewPointOf(pixel.x(), pixel.y());
        rktest::viewerevents::mouseMove(&viewer, at);
        const QString expected = QStringLiteral("Position:[%1, %2]  Color(RGB):[%3, %4, %5]")
                                     .arg(pixel.x())
                                     .arg(pixel.y())
                                     .arg(colour.red())
                                     .arg(colour.green())
                                     .arg(colour.blue());
        QVERIFY2(label.text().startsWith(expected), qPrintable(label.text()));

        // What is painted there, in device pixels, is that pixel's colour.
        const QImage shot = viewer.viewport()->grab().toImage();
        QCOMPARE(shot.devicePixelRatio(), kRatio);
        QCOMPARE(shot.size(), QSize(kViewWidth, kViewHeight) * kRatio);
        QCOMPARE(shot.pixelColor(at * kRatio).rgb(), colour.rgb());
    }

    void drawnRoiHasTheDraggedSize_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("drag");
        QTest::newRow("wide") << QPoint(200, 150) << QPoint(60, 20);
        QTest::newRow("tall") << QPoint(320, 200) << QPoint(15, 70);
    }
    void drawnRoiHasTheDraggedSize()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, drag);
        QTemporaryDir dir;
        rk::setRoiSettingsPath(dir.filePath(QStringLiteral("set.ini")));
        rk::DrawToolbox::instance().reset();
        rktest::TestHost host;
        rktest::TestTask task(1, 1, QStringLiteral("task"));
        rktest::TestAlgorithm algorithm(1, QStringLiteral("algo"));
        CDsgRoiDlg dlg;
        QVERIFY(dlg.Init(&host, &algorithm, &task));

        QPointF expectedCentre;
        QSizeF expectedSize;
        QString readout;
        rktest::runWhenModalOf<CDsgRoiDlg>([&](CDsgRoiDlg* shown) {
            auto* view = rktest::child<QGraphicsView>(shown, "graphicsView");
            if (!QTest::qWaitForWindowExposed(shown) || !view) {
                shown->reject();
                return;
            }
            // The image is fitted to the view; one image pixel spans `scale` view pixels.
            const double scale =
                std::min(double(view->height()) / kRoiImageHeight, double(view->width()) / kRoiImageWidth);
            const QPointF origin = view->mapFromScene(QPointF(-kRoiImageWidth / 2, -kRoiImageHeight / 2));
            expectedCentre = (QPointF(press) - origin) / scale;
            // The press point is the centre; the drag moves the bottom-right corner.
            expectedSize = QSizeF(2 * drag.x() / scale, 2 * drag.y() / scale);

            rktest::clickButton(shown, "pushButton_3"); // rectangle
            QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, press);
            for (int i = 1; i <= kDragSteps; ++i)
                rktest::viewerevents::mouseMove(view, press + drag * i / kDragSteps, Qt::LeftButton);
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, press + drag);
            readout = rktest::child<QLabel>(shown, "label_pixel_info")->text();

            rktest::chooseMenuEntry(QStringLiteral("checkAction"));
            rktest::sceneevents::contextMenu(view, view->mapToScene(press));
            rktest::clickButton(shown, "pushButton"); // OK
            if (shown->isVisible())
                shown->reject();
        });
        // The press points lie in the form-sized view; this screen (400 x 300 at a ratio of 2)
        // would open the dialog shrunk into it.
        dlg.setMinimumSize(kRoiFormSize);
        const RK_DETECTOR_ROI_DATA result =
            dlg.EditRois(rktest::roiOf({}, cv::Mat(kRoiImageHeight, kRoiImageWidth, CV_8UC1, cv::Scalar(90))));
        rktest::cancelPendingModalActions();
        rk::setRoiSettingsPath(QString());

        QCOMPARE(result.groups.size(), 1);
        const RoiShape& rect = result.groups[0][0];
        QCOMPARE(rect.type, 0);
        // The centre within a pixel of rounding, the size within the drag's lag: a mix-up of
        // device and device-independent pixels would be off by half or double.
        QVERIFY2(std::abs(rect.values[0] - expectedCentre.x()) <= 1.5, qPrintable(QString::number(rect.values[0])));
        QVERIFY2(std::abs(rect.values[1] - expectedCentre.y()) <= 1.5, qPrintable(QString::number(rect.values[1])));
        QVERIFY2(std::abs(rect.values[2] - expectedSize.width()) <= kDragLag * expectedSize.width() + 2,
                 qPrintable(QStringLiteral("%1 for %2").arg(rect.values[2]).arg(expectedSize.width())));
        QVERIFY2(std::abs(rect.values[3] - expectedSize.height()) <= kDragLag * expectedSize.height() + 2,
                 qPrintable(QStringLiteral("%1 for %2").arg(rect.values[3]).arg(expectedSize.height())));
        // The read-out followed the mouse to the drag's end, in image pixels.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^Position:\\[(\\d+), (\\d+)\\]")).match(readout);
        QVERIFY2(m.hasMatch(), qPrintable(readout));
        const QPointF endPixel = expectedCentre + QPointF(expectedSize.width(), expectedSize.height()) / 2;
        QVERIFY2(std::abs(m.captured(1).toInt() - endPixel.x()) <= 1.5, qPrintable(readout));
        QVERIFY2(std::abs(m.captured(2).toInt() - endPixel.y()) <= 1.5, qPrintable(readout));
    }
};

// As designer-host: high-density scaling and pixmaps before the application exists (always
// on with Qt 6).
int main(int argc, char** argv)
{
#if QT_VERSION_MAJOR < 6
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#endif
    QApplication app(argc, argv);
    TestHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_hidpi.moc"
