// SPDX-License-Identifier: Apache-2.0
#include "imaging/cameraframe.h"

#include "imaging/framepool.h"

#include <QtTest>

Q_DECLARE_METATYPE(QImage::Format)

class TestCameraFrame : public QObject {
    Q_OBJECT
private slots:
    void copiedOnceAndShared_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<int>("matType");
        QTest::addColumn<QImage::Format>("shownFormat");
        QTest::addColumn<bool>("pooled"); // copied into a buffer of a frame pool
        for (const bool pooled : {false, true}) {
            const char* suffix = pooled ? " pooled" : "";
            QTest::addRow("RGB888%s", suffix) << QImage::Format_RGB888 << CV_8UC3 << QImage::Format_BGR888 << pooled;
            QTest::addRow("RGB32%s", suffix) << QImage::Format_RGB32 << CV_8UC4 << QImage::Format_RGB32 << pooled;
            QTest::addRow("ARGB32%s", suffix) << QImage::Format_ARGB32 << CV_8UC4 << QImage::Format_ARGB32 << pooled;
            QTest::addRow("Grayscale8%s", suffix)
                << QImage::Format_Grayscale8 << CV_8UC1 << QImage::Format_Grayscale8 << pooled;
            QTest::addRow("Grayscale16%s", suffix)
                << QImage::Format_Grayscale16 << CV_16UC1 << QImage::Format_Grayscale16 << pooled;
        }
    }
    void copiedOnceAndShared()
    {
        QFETCH(QImage::Format, format);
        QFETCH(int, matType);
        QFETCH(QImage::Format, shownFormat);
        QFETCH(bool, pooled);

        QImage frame(7, 3, format); // odd width: rows are padded for the 1- and 3-byte formats
        frame.fill(QColor(200, 100, 50));
        frame.setPixelColor(6, 2, QColor(10, 20, 30));
        const QImage before = frame.copy();

        rk::FramePool pool;
        const rk::OwnedFrame owned = pooled ? rk::takeOverFrame(frame, pool) : rk::takeOverFrame(frame);
        QCOMPARE(pool.inUse(), pooled ? 1 : 0);
        QCOMPARE(owned.mat.type(), matType);
        QCOMPARE(owned.mat.cols, 7);
        QCOMPARE(owned.mat.rows, 3);
        QVERIFY(owned.mat.data != frame.constBits()); // the designer's own memory
        QCOMPARE(owned.image.format(), shownFormat);
        QVERIFY(owned.image.constBits() == owned.mat.data); // shown from that same memory
        QCOMPARE(owned.image.pixel(6, 2), frame.pixel(6, 2));
        QCOMPARE(owned.image.pixel(0, 0), frame.pixel(0, 0));
        QCOMPARE(frame, before); // the lent frame is left as it was

        if (matType == CV_8UC3) { // B G R in the matrix
            const cv::Vec3b px = owned.mat.at<cv::Vec3b>(2, 6);
            QCOMPARE(int(px[0]), 30);
            QCOMPARE(int(px[2]), 10);
        }
    }

    void imageKeepsMatrixAlive()
    {
        QImage frame(4, 4, QImage::Format_RGB888);
        frame.fill(QColor(1, 2, 3));
        QImage shown;
        {
            rk::OwnedFrame owned = rk::takeOverFrame(frame);
            shown = owned.image;
        } // matrix handle gone; the image still holds its pixels
        QCOMPARE(shown.pixel(3, 3), qRgb(1, 2, 3));
        QImage edited = shown;
        edited.setPixel(0, 0, qRgb(9, 9, 9)); // writing detaches, the shared pixels stay
        QCOMPARE(shown.pixel(0, 0), qRgb(1, 2, 3));
    }

    void otherFormatsAreTakenAsArgb32()
    {
        QImage frame(5, 5, QImage::Format_RGB16);
        frame.fill(Qt::red);
        const rk::OwnedFrame owned = rk::takeOverFrame(frame);
        QCOMPARE(owned.mat.type(), CV_8UC4);
        QCOMPARE(owned.image.format(), QImage::Format_ARGB32);
        QVERIFY(owned.image.constBits() == owned.mat.data);
        QCOMPARE(owned.image.pixel(4, 4), qRgb(255, 0, 0));

        // A null frame gives an empty matrix and a null image.
        const rk::OwnedFrame none = rk::takeOverFrame(QImage());
        QVERIFY(none.mat.empty());
        QVERIFY(none.image.isNull());
    }
};

QTEST_APPLESS_MAIN(TestCameraFrame)
#include "test_cameraframe.moc"
