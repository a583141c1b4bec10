// SPDX-License-Identifier: Apache-2.0
#include "imaging/matconvert.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(QImage::Format)

namespace {

// Straightforward per-pixel conversion through setPixel, the definition the fast path must match.
std::unique_ptr<QImage> referenceImage(const cv::Mat& mat)
{
    auto image = std::make_unique<QImage>(mat.cols, mat.rows, QImage::Format_ARGB32);
    const int cn = mat.channels();
    for (int y = 0; y < mat.rows; ++y) {
        // Rows are found through the matrix's own step, so the reference is also right for a
        // region whose rows have gaps between them.
        const uchar* row = mat.data + y * mat.step[0];
        for (int x = 0; x < mat.cols; ++x) {
            // The offset counts one byte per channel, so only 8-bit matrices may be passed in. The
            // 16-bit test shifts its data down before it calls this.
            const uchar* p = row + x * cn;
            QRgb value = 0;
            if (cn == 1)
                value = qRgba(p[0], p[0], p[0], 255);
            else if (cn == 3)
                value = qRgba(p[2], p[1], p[0], 255);
            else
                value = qRgba(p[2], p[1], p[0], p[3]);
            image->setPixel(x, y, value);
        }
    }
    return image;
}

// First pixel where two images of the same size differ, or (-1, -1).
QPoint firstDifference(const QImage& a, const QImage& b)
{
    // The loops follow the size of a, so b must be at least as large; callers make sure of the
    // sizes beforehand.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QPoint(x, y);
    return QPoint(-1, -1);
}

// One row per channel count (1, 3, 4) of the given depth, in a column "matType".
void addChannelRows(int depth)
{
    // The column has to exist before the first row is added.
    QTest::addColumn<int>("matType");
    for (int cn : {1, 3, 4})
        QTest::newRow(qPrintable(QStringLiteral("%1 channel(s)").arg(cn))) << CV_MAKETYPE(depth, cn);
}

cv::Mat randomMat(int rows, int cols, int type, int seed)
{
    cv::Mat mat(rows, cols, type);
    cv::RNG rng(static_cast<uint64>(seed));
    // The upper bound is exclusive, so values run from 0 to 255.
    rng.fill(mat, cv::RNG::UNIFORM, 0, 256);
    return mat;
}

} // namespace

class TestMatConvert : public QObject {
    Q_OBJECT

private slots:
    void init();

    void sharedFormats_data();
    void sharedFormats();
    void argb32Width3();
    void rgb888SwapsIntoOwnMemory();
    void rgb888PaddedRows();
    void unsupportedFormats_data();
    void unsupportedFormats();

    void singlePixel_data();
    void singlePixel();
    void matchesReference_data();
    void matchesReference();
    void subMatrix();
    void sixteenBit_data();
    void sixteenBit();
    void noImage_data();
    void noImage();
    void emptyMatDefinition_data();
    void emptyMatDefinition();
    void roundTrip_data();
    void roundTrip();

private:
    std::unique_ptr<QTemporaryDir> tempDir;
};

void TestMatConvert::init()
{
    // QtTest calls init before each test function and again for each data row. Assigning the new
    // directory deletes the previous one, and a failed check here keeps the test from running.
    tempDir = std::make_unique<QTemporaryDir>();
    QVERIFY(tempDir->isValid());
}

void TestMatConvert::sharedFormats_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("matType");

    // Qt aligns rows to 4 bytes, so 5 Indexed8 pixels occupy 8 bytes while a width of 8 has no
    // padding. Both cases must come through with the right step.
    QTest::newRow("Indexed8 padded") << QImage::Format_Indexed8 << 5 << 3 << CV_8UC1;
    QTest::newRow("Indexed8 aligned") << QImage::Format_Indexed8 << 8 << 2 << CV_8UC1;
    QTest::newRow("RGB32") << QImage::Format_RGB32 << 7 << 4 << CV_8UC4;
    QTest::newRow("ARGB32") << QImage::Format_ARGB32 << 3 << 2 << CV_8UC4;
    QTest::newRow("ARGB32_Premultiplied") << QImage::Format_ARGB32_Premultiplied << 6 << 5 << CV_8UC4;
}

void TestMatConvert::sharedFormats()
{
    QFETCH(QImage::Format, format);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, matType);

    QImage image(width, height, format);
    if (format == QImage::Format_Indexed8) {
        QVector<QRgb> palette;
        for (int i = 0; i < 256; ++i)
            palette.append(qRgb(i, i, i));
        image.setColorTable(palette);
    }
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        // The pattern also covers the padding bytes. It wraps at 256 and differs between
        // neighbouring bytes and rows.
        for (int i = 0; i < image.bytesPerLine(); ++i)
            line[i] = static_cast<uchar>(y * 31 + i * 7);
    }

    const cv::Mat mat = qImageToMat(image);
    QCOMPARE(mat.type(), matType);
    QCOMPARE(mat.rows, height);
    QCOMPARE(mat.cols, width);
    QCOMPARE(mat.step[0], static_cast<size_t>(image.bytesPerLine()));
    // Equal pointers mean that the matrix only borrows the pixels, so the image has to outlive it.
    QVERIFY(mat.data == image.constBits());
    // Still the caller's memory: a change in the image shows in the matrix.
    image.scanLine(height - 1)[0] = 201;
    // scanLine on a non-const image detaches when the pixels are shared with another QImage. The
    // unchanged address shows that no hidden copy held them and that the write went into the
    // memory the matrix sees.
    QVERIFY(mat.data == image.constBits());
    QCOMPARE(int(mat.ptr<uchar>(height - 1)[0]), 201);
}

void TestMatConvert::argb32Width3()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(1, 2, 3, 4));
    image.setPixel(2, 1, qRgba(50, 60, 70, 80));

    const cv::Mat mat = qImageToMat(image);
    QCOMPARE(mat.channels(), 4);
    // Three pixels of 4 bytes fill the row exactly, without padding.
    QCOMPARE(mat.step[0], size_t(12));
    for (int y = 0; y < image.height(); ++y)
        QCOMPARE(memcmp(mat.ptr(y), image.constScanLine(y), 12), 0);
    // at() takes row 1, column 2 for pixel (2, 1). On a little-endian machine an ARGB32 value lies
    // in memory as B, G, R, A, so 50, 60, 70, 80 is read as 70, 60, 50, 80.
    const cv::Vec4b last = mat.at<cv::Vec4b>(1, 2);
    QCOMPARE(last, cv::Vec4b(70, 60, 50, 80));
}

void TestMatConvert::rgb888SwapsIntoOwnMemory()
{
    QImage image(4, 3, QImage::Format_RGB888);
    image.fill(QColor(10, 20, 30));
    image.setPixel(0, 0, qRgb(255, 0, 0));
    const QImage caller = image; // another holder of the same pixels

    const cv::Mat mat = qImageToMat(image);
    QCOMPARE(mat.type(), CV_8UC3);
    QCOMPARE(mat.rows, 3);
    QCOMPARE(mat.cols, 4);
    // RGB888 is not shared like the 4-byte formats: swapping red and blue in place would change
    // the colours for whoever else holds the image.
    QVERIFY(mat.data != image.constBits());
    QVERIFY(mat.u != nullptr); // the matrix owns its buffer
    QCOMPARE(mat.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 255));
    QCOMPARE(mat.at<cv::Vec3b>(2, 3), cv::Vec3b(30, 20, 10));
    QCOMPARE(image.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(caller.pixel(0, 0), qRgb(255, 0, 0));
    // The raw bytes are checked too: red still comes first in the image, while the matrix has it
    // last.
    QCOMPARE(image.constScanLine(0)[0], uchar(255));
    QCOMPARE(image.constScanLine(0)[2], uchar(0));
}

void TestMatConvert::rgb888PaddedRows()
{
    // 5 pixels of 3 bytes leave one byte of padding per row, which must be skipped.
    QImage image(5, 4, QImage::Format_RGB888);
    QVERIFY(image.bytesPerLine() > 15);
    // Red depends on x and green on y, so a shifted or skewed row cannot match by chance. The
    // largest values are 160, 150 and 7, which fit in a byte.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgb(x * 40, y * 50, x + y));

    const cv::Mat mat = qImageToMat(image);
    QCOMPARE(mat.rows, 4);
    QCOMPARE(mat.cols, 5);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            QCOMPARE(mat.at<cv::Vec3b>(y, x), cv::Vec3b(uchar(x + y), uchar(y * 50), uchar(x * 40)));
}

void TestMatConvert::unsupportedFormats_data()
{
    QTest::addColumn<QImage::Format>("format");
    // Grayscale8 is refused here although Indexed8, also one byte per pixel, is accepted.
    QTest::newRow("Grayscale8") << QImage::Format_Grayscale8;
    QTest::newRow("Mono") << QImage::Format_Mono;
    QTest::newRow("MonoLSB") << QImage::Format_MonoLSB;
    QTest::newRow("RGB16") << QImage::Format_RGB16;
    QTest::newRow("RGBA8888") << QImage::Format_RGBA8888;
    QTest::newRow("Invalid (null image)") << QImage::Format_Invalid;
}

void TestMatConvert::unsupportedFormats()
{
    QFETCH(QImage::Format, format);
    // Format_Invalid marks the row for a null image, which has no size or format to construct it
    // with.
    const QImage image = format == QImage::Format_Invalid ? QImage() : QImage(4, 4, format);
    const cv::Mat mat = qImageToMat(image);
    QVERIFY(mat.empty());
    QVERIFY(mat.data == nullptr);
    QCOMPARE(mat.rows, 0);
    QCOMPARE(mat.cols, 0);
}

void TestMatConvert::singlePixel_data()
{
    QTest::addColumn<int>("matType");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("expected");

    QTest::newRow("grey 128") << CV_8UC1 << QByteArray("\x80", 1) << uint(qRgba(128, 128, 128, 255));
    // The explicit length is needed because the byte is 0: taken as a C string, the array would be
    // empty.
    QTest::newRow("grey 0") << CV_8UC1 << QByteArray("\x00", 1) << uint(qRgba(0, 0, 0, 255));
    QTest::newRow("bgr 10 20 30") << CV_8UC3 << QByteArray("\x0a\x14\x1e", 3) << uint(qRgba(30, 20, 10, 255));
    QTest::newRow("bgra 10 20 30 40") << CV_8UC4 << QByteArray("\x0a\x14\x1e\x28", 4) << uint(qRgba(30, 20, 10, 40));
    // Colour has to survive an alpha of 0. Going through a premultiplied format would turn this
    // pixel black.
    QTest::newRow("bgra transparent") << CV_8UC4 << QByteArray("\xff\x00\x7f\x00", 4) << uint(qRgba(127, 0, 255, 0));
}

void TestMatConvert::singlePixel()
{
    QFETCH(int, matType);
    QFETCH(QByteArray, bytes);
    QFETCH(uint, expected);

    cv::Mat mat(1, 1, matType);
    // Makes sure that the row's bytes match the pixel size before they are copied into the matrix.
    QCOMPARE(int(mat.elemSize()), bytes.size());
    memcpy(mat.data, bytes.constData(), size_t(bytes.size()));

    // The caller owns the returned image. Holding it in a unique_ptr frees it even when a failing
    // check leaves the function early.
    const std::unique_ptr<QImage> image(matToQImage(mat));
    QVERIFY(image);
    QCOMPARE(image->format(), QImage::Format_ARGB32);
    QCOMPARE(image->size(), QSize(1, 1));
    QCOMPARE(uint(image->pixel(0, 0)), expected);
}

void TestMatConvert::matchesReference_data()
{
    QTest::addColumn<int>("matType");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");

    const int types[] = {CV_8UC1, CV_8UC3, CV_8UC4};
    const char* names[] = {"1ch", "3ch", "4ch"};
    // Sizes are width by height. 17 and 101 leave a remainder for a loop that works in blocks of
    // pixels, and 101 x 1 has a single row.
    const QSize sizes[] = {QSize(1, 1), QSize(3, 2), QSize(17, 9), QSize(64, 33), QSize(101, 1)};
    // Crosses 3 types with 5 sizes for 15 rows. Height is streamed before width, because the
    // columns are declared as rows and then cols.
    for (int t = 0; t < 3; ++t)
        for (const QSize& s : sizes)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3").arg(names[t]).arg(s.width()).arg(s.height())))
                << types[t] << s.height() << s.width();
}

void TestMatConvert::matchesReference()
{
    QFETCH(int, matType);
    QFETCH(int, rows);
    QFETCH(int, cols);

    // The seed comes from the size, for example 9017 for 17 x 9, so it differs between sizes but
    // not between runs.
    const cv::Mat mat = randomMat(rows, cols, matType, rows * 1000 + cols);
    const std::unique_ptr<QImage> image(matToQImage(mat));
    QVERIFY(image);
    const std::unique_ptr<QImage> reference = referenceImage(mat);
    // Sizes are compared before pixels, since firstDifference does not check them.
    QCOMPARE(image->size(), reference->size());
    QCOMPARE(image->format(), QImage::Format_ARGB32);
    QCOMPARE(firstDifference(*image, *reference), QPoint(-1, -1));
}

void TestMatConvert::subMatrix()
{
    const int types[] = {CV_8UC1, CV_8UC3, CV_8UC4};
    for (int type : types) {
        const cv::Mat whole = randomMat(40, 50, type, type + 7);
        const cv::Mat roi = whole(cv::Rect(7, 5, 13, 11)); // x, y, width, height
        // The region takes 13 of 50 pixels per row. This guards the test itself: with contiguous
        // rows it would not exercise the stride.
        QVERIFY(!roi.isContinuous());

        const std::unique_ptr<QImage> image(matToQImage(roi));
        QVERIFY(image);
        QCOMPARE(image->size(), QSize(13, 11));
        QCOMPARE(firstDifference(*image, *referenceImage(roi)), QPoint(-1, -1));
        // The region's own first pixel, not the whole matrix's.
        const uchar* p = whole.ptr(5) + 7 * whole.elemSize();
        const QRgb first = image->pixel(0, 0);
        // Byte 0 is blue in a 3- or 4-channel pixel and the grey value in a 1-channel one, so this
        // holds for all three types.
        QCOMPARE(qBlue(first), int(p[0]));
    }
}

void TestMatConvert::sixteenBit_data() { addChannelRows(CV_16U); }

void TestMatConvert::sixteenBit()
{
    QFETCH(int, matType);

    cv::Mat whole(12, 20, matType);
    cv::RNG rng(42);
    rng.fill(whole, cv::RNG::UNIFORM, 0, 65536);
    // A region again, so the 16-bit path also has to follow the stride instead of assuming packed
    // rows.
    const cv::Mat mat16 = whole(cv::Rect(2, 1, 15, 9));

    // Builds the expected 8-bit matrix by keeping the high byte of each 16-bit value, since the
    // reference reads one byte per channel.
    cv::Mat expected8(mat16.rows, mat16.cols, CV_MAKETYPE(CV_8U, mat16.channels()));
    for (int y = 0; y < mat16.rows; ++y)
        for (int i = 0; i < mat16.cols * mat16.channels(); ++i)
            expected8.ptr<uchar>(y)[i] = uchar(mat16.ptr<ushort>(y)[i] >> 8);

    const std::unique_ptr<QImage> image(matToQImage(mat16));
    QVERIFY(image);
    QCOMPARE(image->size(), QSize(15, 9));
    QCOMPARE(firstDifference(*image, *referenceImage(expected8)), QPoint(-1, -1));

    // 255 and 511 are where rounding and shifting disagree: they must shift down.
    cv::Mat low(1, 2, matType, cv::Scalar::all(255));
    // The offset is one pixel of elements, so this sets the first channel of the second pixel. 255
    // >> 8 is 0 and 511 >> 8 is 1, where dividing by 256 and rounding would give 1 and 2.
    low.ptr<ushort>(0)[low.channels()] = 511;
    const std::unique_ptr<QImage> dark(matToQImage(low));
    QVERIFY(dark);
    QCOMPARE(qRed(dark->pixel(0, 0)), 0);
    // Blue is read because the first channel is the one that was set to 511; with one channel it
    // equals red and green.
    QCOMPARE(qBlue(dark->pixel(1, 0)), 1);
}

void TestMatConvert::noImage_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("default-constructed") << 0;
    QTest::newRow("0 rows") << 1;
    QTest::newRow("0 cols roi") << 2;
    QTest::newRow("2 channels") << 3;
    QTest::newRow("5 channels") << 4;
    QTest::newRow("float") << 5;
    QTest::newRow("signed 8-bit") << 6;
    QTest::newRow("16-bit signed") << 7;
    QTest::newRow("double") << 8;
    QTest::newRow("3 dims") << 9;
    QTest::newRow("16-bit 2 channels") << 10;
}

void TestMatConvert::noImage()
{
    QFETCH(int, which);
    cv::Mat mat;
    const int dims3[] = {2, 3, 4};
    switch (which) {
    case 0:
        break;
    case 1:
        mat = cv::Mat(0, 5, CV_8UC1);
        break;
    case 2:
        // A region without columns, cut from a matrix that does have pixels.
        mat = cv::Mat(4, 4, CV_8UC3)(cv::Rect(1, 1, 0, 2));
        break;
    case 3:
        mat = cv::Mat(4, 4, CV_8UC2, cv::Scalar::all(1));
        break;
    case 4:
        mat = cv::Mat(4, 4, CV_8UC(5));
        // A cv::Scalar carries only four values, so the 5-channel matrix is filled bytewise.
        memset(mat.data, 1, mat.total() * mat.elemSize());
        break;
    case 5:
        mat = cv::Mat(4, 4, CV_32FC1, cv::Scalar::all(0.5));
        break;
    case 6:
        mat = cv::Mat(4, 4, CV_8SC3, cv::Scalar::all(1));
        break;
    case 7:
        // The depth has to be unsigned: 16-bit data with one channel converts as CV_16U but not as
        // CV_16S.
        mat = cv::Mat(4, 4, CV_16SC1, cv::Scalar::all(1));
        break;
    case 8:
        mat = cv::Mat(4, 4, CV_64FC4, cv::Scalar::all(1));
        break;
    case 9:
        // This matrix holds 24 elements, but OpenCV sets rows and cols to -1 above two dimensions,
        // so they cannot serve as an image size.
        mat = cv::Mat(3, dims3, CV_8UC1, cv::Scalar::all(1));
        break;
    case 10:
        mat = cv::Mat(4, 4, CV_16UC2, cv::Scalar::all(1));
        break;
    }
    // Refusal is a null pointer, not a pointer to a null image, so callers must test it before
    // use.
    QVERIFY(matToQImage(mat) == nullptr);
}

void TestMatConvert::emptyMatDefinition_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("empty");
    QTest::newRow("default") << 0 << true;
    QTest::newRow("0x0") << 1 << true;
    QTest::newRow("1x1") << 2 << false;
    QTest::newRow("3 dims with a 0 size") << 3 << true;
    QTest::newRow("3 dims") << 4 << false;
}

void TestMatConvert::emptyMatDefinition()
{
    QFETCH(int, which);
    QFETCH(bool, empty);
    const int sizesZero[] = {2, 0, 3};
    const int sizes[] = {2, 2, 3};
    cv::Mat mat;
    switch (which) {
    case 0:
        break;
    case 1:
        mat = cv::Mat(0, 0, CV_8UC1);
        break;
    case 2:
        mat = cv::Mat(1, 1, CV_8UC1);
        break;
    case 3:
        mat = cv::Mat(3, sizesZero, CV_8UC1);
        break;
    case 4:
        mat = cv::Mat(3, sizes, CV_8UC1);
        break;
    }
    QCOMPARE(rk::isEmptyMat(mat), empty);
}

void TestMatConvert::roundTrip_data() { addChannelRows(CV_8U); }

void TestMatConvert::roundTrip()
{
    // Matrix -> image -> matrix gives back the colour channels (and alpha for 4 channels).
    QFETCH(int, matType);
    const cv::Mat mat = randomMat(9, 14, matType, 3);
    const std::unique_ptr<QImage> image(matToQImage(mat));
    QVERIFY(image);
    // An ARGB32 image is shared, not copied, so this matrix reads the image's pixels and depends
    // on it staying alive until the end of the function.
    const cv::Mat back = qImageToMat(*image);
    // The way back has 4 channels whatever went in, because the image in between is ARGB32.
    QCOMPARE(back.type(), CV_8UC4);
    for (int y = 0; y < mat.rows; ++y)
        for (int x = 0; x < mat.cols; ++x) {
            const cv::Vec4b px = back.at<cv::Vec4b>(y, x);
            const uchar* src = mat.ptr(y) + x * mat.elemSize();
            const int cn = mat.channels();
            QCOMPARE(px[0], src[0]);
            // A grey value comes back three times, as blue, green and red.
            QCOMPARE(px[1], cn == 1 ? src[0] : src[1]);
            QCOMPARE(px[2], cn == 1 ? src[0] : src[2]);
            // Alpha is filled with 255 when the source matrix had none.
            QCOMPARE(px[3], cn == 4 ? src[3] : uchar(255));
        }
}

QTEST_MAIN(TestMatConvert)
#include "test_matconvert.moc"
