// SPDX-License-Identifier: Apache-2.0
// The grey level the read-outs show for single-channel images, from matrices and from Qt images.
#include "imaging/pixelreadout.h"

#include <QImage>
#include <QtTest>

#include <optional>

class TestPixelReadout : public QObject {
    Q_OBJECT
private slots:
    void fromMatrix_data()
    {
        QTest::addColumn<int>("matType");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("level"); // -1: none
        QTest::newRow("8-bit") << CV_8UC1 << QPoint(2, 1) << 200;
        QTest::newRow("16-bit keeps its range") << CV_16UC1 << QPoint(2, 1) << 40000;
        QTest::newRow("16-bit corner") << CV_16UC1 << QPoint(0, 0) << 1;
        QTest::newRow("colour has none") << CV_8UC3 << QPoint(2, 1) << -1;
        QTest::newRow("float has none") << CV_32FC1 << QPoint(2, 1) << -1;
        QTest::newRow("left of it") << CV_8UC1 << QPoint(-1, 1) << -1;
        QTest::newRow("below it") << CV_16UC1 << QPoint(2, 3) << -1;
        QTest::newRow("right of it") << CV_16UC1 << QPoint(4, 0) << -1;
    }

    void fromMatrix()
    {
        QFETCH(int, matType);
        QFETCH(QPoint, pos);
        QFETCH(int, level);
        cv::Mat mat(3, 4, matType, cv::Scalar::all(1));
        if (matType == CV_8UC1)
            mat.at<uchar>(1, 2) = 200;
        else if (matType == CV_16UC1)
            mat.at<ushort>(1, 2) = 40000;
        const std::optional<int> read = rk::greyLevelAt(mat, pos);
        QCOMPARE(read.has_value(), level >= 0);
        if (read)
            QCOMPARE(*read, level);
    }

    void emptyMatrixHasNone() { QVERIFY(!rk::greyLevelAt(cv::Mat(), QPoint(0, 0))); }

    void fromImage_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("level"); // -1: none
        QTest::newRow("Grayscale8") << int(QImage::Format_Grayscale8) << 77;
        QTest::newRow("Grayscale16") << int(QImage::Format_Grayscale16) << 51000;
        QTest::newRow("RGB32 has none") << int(QImage::Format_RGB32) << -1;
    }

    void fromImage()
    {
        QFETCH(int, format);
        QFETCH(int, level);
        QImage image(5, 3, QImage::Format(format));
        image.fill(0);
        if (format == QImage::Format_Grayscale8)
            image.scanLine(2)[4] = uchar(level);
        else if (format == QImage::Format_Grayscale16)
            reinterpret_cast<quint16*>(image.scanLine(2))[4] = quint16(level);
        const std::optional<int> read = rk::greyLevelAt(image, QPoint(4, 2));
        QCOMPARE(read.has_value(), level >= 0);
        if (read)
            QCOMPARE(*read, level);
        QVERIFY(!rk::greyLevelAt(image, QPoint(5, 2)));
    }
};

QTEST_APPLESS_MAIN(TestPixelReadout)
#include "test_pixelreadout.moc"
