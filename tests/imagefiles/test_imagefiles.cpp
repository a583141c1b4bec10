// SPDX-License-Identifier: Apache-2.0
#include "imagefiles/imagefiles.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// Grey ramp with an odd width (padded rows) and a marked corner; with a width of 8 the rows of
// the file and of a Qt image need no padding.
cv::Mat greyPattern(int width = 7)
{
    // A row of 7 bytes is padded to 8 in a BMP and in a QImage; a row of 8 bytes already fits.
    cv::Mat mat(5, width, CV_8UC1);
    for (int y = 0; y < mat.rows; ++y)
        for (int x = 0; x < mat.cols; ++x)
            mat.at<uchar>(y, x) = uchar(30 * x + 7 * y);
    // The ramp peaks at 30 * 6 + 7 * 4 = 208 for width 7 and 238 for width 8, so nothing wraps and
    // 255 occurs only in this corner. Flipped or shifted rows would move it.
    mat.at<uchar>(4, width - 1) = 255;
    return mat;
}

// Draws from OpenCV's shared generator, so two calls give different images. A test has to keep the
// matrix it wrote and not call this again for comparison.
cv::Mat colourPattern()
{
    cv::Mat mat(5, 7, CV_8UC3);
    cv::randu(mat, cv::Scalar::all(0), cv::Scalar::all(256));
    return mat;
}

bool sameMat(const cv::Mat& a, const cv::Mat& b)
{
    // Type and size are checked first because comparing unlike matrices throws. reshape(1) turns
    // colour into one channel, the only layout countNonZero accepts.
    return a.type() == b.type() && a.size() == b.size() && cv::countNonZero(a.reshape(1) != b.reshape(1)) == 0;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Lets a cv::Mat travel through a test data column and QFETCH. It has to stand at global scope,
// before the first such use.
Q_DECLARE_METATYPE(cv::Mat)

class TestImageFiles : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;

    std::string path(const char* name) const { return dir.filePath(name).toLocal8Bit().toStdString(); }

private slots:
    void readAsOpenCVReads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<cv::Mat>("image");
        QTest::addColumn<int>("flags");
        // True means the codec module must still be unloaded after the row.
        QTest::addColumn<bool>("byQt");
        // Qt's rows come first: the workspace's kind of files must not need the codec module,
        // which the later rows load.
        for (int flags : {int(cv::IMREAD_GRAYSCALE), int(cv::IMREAD_UNCHANGED)}) {
            const QString suffix = flags == cv::IMREAD_GRAYSCALE ? " grey flag" : " unchanged";
            QTest::newRow(qPrintable("grey bmp" + suffix)) << "grey.bmp" << greyPattern() << flags << true;
            QTest::newRow(qPrintable("grey png" + suffix)) << "grey.png" << greyPattern() << flags << true;
            QTest::newRow(qPrintable("unpadded grey bmp" + suffix)) << "grey8.bmp" << greyPattern(8) << flags << true;
            QTest::newRow(qPrintable("unpadded grey png" + suffix)) << "grey8.png" << greyPattern(8) << flags << true;
        }
        const int grey = cv::IMREAD_GRAYSCALE;
        const int unchanged = cv::IMREAD_UNCHANGED;
        QTest::newRow("colour png as grey") << "colour.png" << colourPattern() << grey << false;
        QTest::newRow("colour png unchanged") << "colour.png" << colourPattern() << unchanged << false;
        QTest::newRow("colour bmp as grey") << "colour.bmp" << colourPattern() << grey << false;
        QTest::newRow("jpeg grey") << "grey.jpg" << greyPattern() << grey << false;
        cv::Mat deep;
        // The factor 257 stretches 8 bits over the full 16-bit range: 255 * 257 = 65535.
        greyPattern().convertTo(deep, CV_16UC1, 257);
        QTest::newRow("16-bit png") << "deep.png" << deep << unchanged << false;
        // The same kind of file as in the first rows, but the colour flag asks for three channels,
        // and here the module is expected to be loaded.
        QTest::newRow("grey png read as colour") << "grey.png" << greyPattern() << int(cv::IMREAD_COLOR) << false;
    }
    void readAsOpenCVReads()
    {
        QFETCH(QString, name);
        QFETCH(cv::Mat, image);
        QFETCH(int, flags);
        QFETCH(bool, byQt);
        const std::string file = path(qPrintable(name));
        QVERIFY(cv::imwrite(file, image));
        // The reference is OpenCV's reading of the file, not image itself, because JPEG is lossy
        // and the grey flag converts colour.
        const cv::Mat expected = cv::imread(file, flags);
        QVERIFY(!expected.empty());
        QVERIFY(sameMat(rk::imagefiles::read(file, flags), expected));
        QVERIFY(sameMat(rk::imagefiles::decode(fileBytes(QString::fromStdString(file)), flags), expected));
        // Checked after both read and decode, so in the first rows neither may load the module.
        QCOMPARE(rk::imagefiles::codecModuleLoaded(), !byQt);
    }

    void bmpWithAnotherPaletteIsNotTakenAsGrey()
    {
        // An 8-bit BMP whose palette is not the plain grey ramp: indices are not grey levels.
        QImage indexed(4, 2, QImage::Format_Indexed8);
        QVector<QRgb> palette;
        for (int i = 0; i < 256; ++i)
            palette.append(qRgb(255 - i, 255 - i, 255 - i));
        indexed.setColorTable(palette);
        indexed.fill(10);
        const QString file = dir.filePath("inverted.bmp");
        QVERIFY(indexed.save(file, "BMP"));
        const cv::Mat read = rk::imagefiles::read(file.toStdString(), cv::IMREAD_GRAYSCALE);
        QVERIFY(sameMat(read, cv::imread(file.toStdString(), cv::IMREAD_GRAYSCALE)));
        // Index 10 stands for grey 255 - 10 = 245; a reader that passed indices through would give
        // 10.
        QCOMPARE(int(read.at<uchar>(0, 0)), 245);
    }

    void filterOffersReadableFormats_data()
    {
        QTest::addColumn<QString>("pattern");
        const QString filter = rk::imagefiles::imageFileFilter();
        QVERIFY(filter.startsWith(QLatin1String("Images (")) && filter.endsWith(QLatin1Char(')')));
        const QStringList patterns =
            filter.mid(int(qstrlen("Images (")), filter.size() - int(qstrlen("Images ()"))).split(QLatin1Char(' '));
        for (const char* wanted : {"*.bmp", "*.png", "*.jpg", "*.tif", "*.tiff"})
            QVERIFY2(patterns.contains(QLatin1String(wanted)), wanted);
        for (const QString& pattern : patterns)
            QTest::newRow(qPrintable(pattern)) << pattern;
    }

    // Every pattern the file dialog offers names a format that is read: an image written in it
    // (grey, or colour where the format's writer takes only colour) reads back with its size.
    void filterOffersReadableFormats()
    {
        QFETCH(QString, pattern);
        QVERIFY(pattern.startsWith(QLatin1String("*.")));
        const std::string file = dir.filePath(QStringLiteral("offered") + pattern.mid(1)).toLocal8Bit().toStdString();
        constexpr int kSide = 64; // large enough for JPEG 2000's tiles
        const cv::Mat grey(kSide, kSide, CV_8UC1, cv::Scalar(90));
        const cv::Mat colour(kSide, kSide, CV_8UC3, cv::Scalar(90, 40, 200));
        QVERIFY2(rk::imagefiles::write(file, grey) || rk::imagefiles::write(file, colour), file.c_str());
        const cv::Mat read = rk::imagefiles::read(file, cv::IMREAD_GRAYSCALE);
        QCOMPARE(read.cols, kSide);
        QCOMPARE(read.rows, kSide);
    }

    // A missing file, bytes in no image format and an empty array must each give an empty matrix,
    // not an exception.
    void unreadableInputGivesEmptyMatrix()
    {
        QVERIFY(rk::imagefiles::read(path("missing.png"), cv::IMREAD_GRAYSCALE).empty());
        QVERIFY(rk::imagefiles::decode(QByteArray("not an image"), cv::IMREAD_UNCHANGED).empty());
        QVERIFY(rk::imagefiles::decode(QByteArray(), cv::IMREAD_UNCHANGED).empty());
    }

    void encodeAndWriteAsOpenCV()
    {
        const cv::Mat image = colourPattern();
        std::vector<uchar> ours, theirs;
        QVERIFY(rk::imagefiles::encode(".png", image, ours));
        QVERIFY(cv::imencode(".png", image, theirs));
        QVERIFY(ours == theirs);
        // cv::imencode throws for an extension without an encoder, while encode has to return
        // false.
        QVERIFY(!rk::imagefiles::encode(".nosuchformat", image, ours));
        QVERIFY(rk::imagefiles::write(path("written.bmp"), image));
        // BMP is lossless, so here the result can be compared with the original image directly.
        QVERIFY(sameMat(cv::imread(path("written.bmp"), cv::IMREAD_UNCHANGED), image));
    }
};

QTEST_APPLESS_MAIN(TestImageFiles)
#include "test_imagefiles.moc"
