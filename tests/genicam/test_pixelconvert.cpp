// SPDX-License-Identifier: Apache-2.0
// GenICam buffers become frames of the host: grey depths scaled to 16 bits, colour orders,
// the four Bayer layouts demosaiced to the right colours, row padding, refused formats.
#include <arv.h>

#include "host/genicam/pixelconvert.h"

#include <QtTest>

#include <opencv2/core.hpp>

#include <cstring>
#include <vector>

using rkhost::genicam::convertFrame;
using rkhost::genicam::isSupportedPixelFormat;

// Lets QTest::addColumn and QFETCH carry the raw buffers through QVariant; the macro has to stand
// at global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(std::vector<uchar>)

namespace {

// Bytes of one 16-bit little-endian sample.
void putSample(std::vector<uchar>& bytes, quint16 v)
{
    // Low byte first whatever the machine's own byte order: 1023 (0x03ff) becomes 0xff, 0x03.
    bytes.push_back(uchar(v & 0xff));
    bytes.push_back(uchar(v >> 8));
}

// A Bayer mosaic of a flat colour: rowPattern gives the colour letters of the first two rows,
// e.g. "RGGB" for R G / G B.
std::vector<uchar> mosaic(const char* rowPattern, int width, int height, int r, int g, int b)
{
    std::vector<uchar> bytes;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The row's parity picks the pair of letters and the column's parity the letter in it:
            // for "RGGB", pixel (1, 0) reads index 1, G, and pixel (1, 1) index 3, B. The pattern
            // needs at least four characters.
            const char c = rowPattern[(y % 2) * 2 + (x % 2)];
            bytes.push_back(uchar(c == 'R' ? r : c == 'G' ? g : b));
        }
    return bytes;
}

} // namespace

// Each test hands convertFrame a hand-built buffer with its format, byte count, width, height and
// row padding, then examines the returned QImage. A null image signals refusal, with the reason in
// the error string.
class TestPixelConvert : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void greyDepthsAreScaledToTheirFormat_data()
    {
        QTest::addColumn<quint32>("format");
        QTest::addColumn<std::vector<uchar>>("bytes");
        QTest::addColumn<int>("expectedFormat");
        QTest::addColumn<QList<int>>("expected"); // the two pixels of a 2 x 1 frame
        QTest::newRow("Mono8") << quint32(ARV_PIXEL_FORMAT_MONO_8) << std::vector<uchar>{7, 250}
                               << int(QImage::Format_Grayscale8) << QList<int>{7, 250};
        std::vector<uchar> mono10, mono12, mono16;
        putSample(mono10, 1023);
        putSample(mono10, 1);
        putSample(mono12, 4095);
        putSample(mono12, 2048);
        putSample(mono16, 65535);
        putSample(mono16, 12345);
        // Scaling has to map full scale to full scale: 1023 must give 65535, where a plain shift
        // by 6 bits would stop at 65472. The value 1 gives 65535 / 1023 = 64.06, so 64.
        QTest::newRow("Mono10 full scale")
            << quint32(ARV_PIXEL_FORMAT_MONO_10) << mono10 << int(QImage::Format_Grayscale16) << QList<int>{65535, 64};
        // 2048 * 65535 / 4095 is about 32775.5 and is expected as 32776; a shift by 4 bits would
        // give 32768.
        QTest::newRow("Mono12 half scale") << quint32(ARV_PIXEL_FORMAT_MONO_12) << mono12
                                           << int(QImage::Format_Grayscale16) << QList<int>{65535, 32776};
        QTest::newRow("Mono16 unchanged") << quint32(ARV_PIXEL_FORMAT_MONO_16) << mono16
                                          << int(QImage::Format_Grayscale16) << QList<int>{65535, 12345};
    }
    void greyDepthsAreScaledToTheirFormat()
    {
        QFETCH(quint32, format);
        QFETCH(std::vector<uchar>, bytes);
        QFETCH(int, expectedFormat);
        QFETCH(QList<int>, expected);
        QString error;
        const QImage frame = convertFrame(format, bytes.data(), bytes.size(), 2, 1, 0, &error);
        QVERIFY2(!frame.isNull(), qPrintable(error));
        QCOMPARE(int(frame.format()), expectedFormat);
        QCOMPARE(frame.size(), QSize(2, 1));
        QList<int> got;
        for (int x = 0; x < 2; ++x)
            got << (frame.format() == QImage::Format_Grayscale16
                        ? int(reinterpret_cast<const quint16*>(frame.constScanLine(0))[x])
                        : int(frame.constScanLine(0)[x]));
        QCOMPARE(got, expected);
    }

    void colourOrdersGiveTheSameColour_data()
    {
        QTest::addColumn<quint32>("format");
        QTest::addColumn<std::vector<uchar>>("bytes");
        // Both rows describe red 200, green 100, blue 50. A converter that ignored the byte order
        // would return 50, 100, 200 for one of them.
        QTest::newRow("RGB8") << quint32(ARV_PIXEL_FORMAT_RGB_8_PACKED)
                              << std::vector<uchar>{200, 100, 50, 200, 100, 50};
        QTest::newRow("BGR8") << quint32(ARV_PIXEL_FORMAT_BGR_8_PACKED)
                              << std::vector<uchar>{50, 100, 200, 50, 100, 200};
    }
    void colourOrdersGiveTheSameColour()
    {
        QFETCH(quint32, format);
        QFETCH(std::vector<uchar>, bytes);
        QString error;
        const QImage frame = convertFrame(format, bytes.data(), bytes.size(), 2, 1, 0, &error);
        QVERIFY2(!frame.isNull(), qPrintable(error));
        // The second pixel is checked because it also depends on stepping three bytes per pixel in
        // the source.
        QCOMPARE(frame.pixelColor(1, 0), QColor(200, 100, 50));
    }

    void bayerLayoutsAreDemosaiced_data()
    {
        QTest::addColumn<quint32>("format");
        QTest::addColumn<QByteArray>("pattern");
        QTest::newRow("BayerRG8") << quint32(ARV_PIXEL_FORMAT_BAYER_RG_8) << QByteArray("RGGB");
        QTest::newRow("BayerGR8") << quint32(ARV_PIXEL_FORMAT_BAYER_GR_8) << QByteArray("GRBG");
        QTest::newRow("BayerGB8") << quint32(ARV_PIXEL_FORMAT_BAYER_GB_8) << QByteArray("GBRG");
        QTest::newRow("BayerBG8") << quint32(ARV_PIXEL_FORMAT_BAYER_BG_8) << QByteArray("BGGR");
    }
    void bayerLayoutsAreDemosaiced()
    {
        QFETCH(quint32, format);
        QFETCH(QByteArray, pattern);
        const int w = 8, h = 6;
        // Three distinct levels make a swap of red and blue visible: reading the RGGB mosaic as
        // BGGR would give 30, 120, 210.
        const std::vector<uchar> bytes = mosaic(pattern.constData(), w, h, 210, 120, 30);
        QString error;
        const QImage frame = convertFrame(format, bytes.data(), bytes.size(), w, h, 0, &error);
        QVERIFY2(!frame.isNull(), qPrintable(error));
        // The points (3, 2) and (4, 3) sit on green sites in RGGB and BGGR, and on one red and one
        // blue site in GRBG and GBRG, so interpolation at all three kinds of site is covered.
        QCOMPARE(frame.format(), QImage::Format_RGB888);
        // Away from the border a flat colour comes back exactly.
        for (const QPoint p : {QPoint(3, 2), QPoint(4, 3)})
            QCOMPARE(frame.pixelColor(p), QColor(210, 120, 30));
    }

    void rowPaddingIsSkipped()
    {
        // 3 x 2 Mono8 with two bytes of padding after each row; the last row needs none.
        const std::vector<uchar> bytes{1, 2, 3, 0xee, 0xee, 4, 5, 6};
        QString error;
        const QImage frame = convertFrame(ARV_PIXEL_FORMAT_MONO_8, bytes.data(), bytes.size(), 3, 2, 2, &error);
        QVERIFY2(!frame.isNull(), qPrintable(error));
        // Row 1 starts at byte 3 + 2 = 5, so it holds 4, 5, 6; ignoring the padding would give
        // 0xee, 0xee, 4. Only three bytes are compared because QImage aligns its own scan lines to
        // four bytes.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(frame.constScanLine(1)), 3), QByteArray("\x04\x05\x06", 3));
    }

    void frameOwnsItsPixels()
    {
        std::vector<uchar> bytes{10, 20, 30, 40};
        QString error;
        const QImage frame = convertFrame(ARV_PIXEL_FORMAT_MONO_8, bytes.data(), bytes.size(), 2, 2, 0, &error);
        std::memset(bytes.data(), 0, bytes.size()); // the buffer goes back to the camera
        // Byte 1 * 2 + 1 = 3 held 40 at conversion. A frame that merely wrapped the buffer would
        // now read 0.
        QCOMPARE(int(frame.constScanLine(1)[1]), 40);
    }

    void refusals_data()
    {
        QTest::addColumn<quint32>("format");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("message");
        // 64 bytes exceed what a 4 x 4 frame takes in these formats (24 for packed Mono12, 32 for
        // YUV 4:2:2), so the format alone causes the refusal.
        QTest::newRow("packed Mono12 unsupported")
            << quint32(ARV_PIXEL_FORMAT_MONO_12_PACKED) << 64 << QString("not supported");
        QTest::newRow("YUV unsupported") << quint32(ARV_PIXEL_FORMAT_YUV_422_PACKED) << 64 << QString("not supported");
        // 4 * 4 pixels of 2 bytes need 32, so 31 is one short.
        QTest::newRow("buffer too short") << quint32(ARV_PIXEL_FORMAT_MONO_16) << 31 << QString("too short");
    }
    void refusals()
    {
        QFETCH(quint32, format);
        QFETCH(int, size);
        QFETCH(QString, message);
        std::vector<uchar> bytes(size_t(size), 0);
        QString error;
        QVERIFY(convertFrame(format, bytes.data(), bytes.size(), 4, 4, 0, &error).isNull());
        QVERIFY2(error.contains(message), qPrintable(error));
        // A short buffer does not make the format unsupported: Mono16 must still be reported as
        // supported here.
        QCOMPARE(isSupportedPixelFormat(format), message != "not supported");
    }
};

QTEST_GUILESS_MAIN(TestPixelConvert)
#include "test_pixelconvert.moc"
