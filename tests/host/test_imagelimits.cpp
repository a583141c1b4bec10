// SPDX-License-Identifier: Apache-2.0
// Images whose header declares more pixels than the limit are refused before they are decoded,
// with their size: calibration images, parameter images, the image of a run; the workspace may
// set its own limit within the one that keeps a colour overlay inside the matrix limit.
#include "host/inspection.h"
#include "host/safefile.h"
#include "host/workspace.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace rkhost;

namespace {

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 v)
{
    QByteArray b;
    QDataStream out(&b, QIODevice::WriteOnly);
    out << v; // QDataStream is big-endian by default
    return b;
}

// The signature and header of a grey PNG of width x height, with no pixel data after it.
QByteArray pngHeader(quint32 width, quint32 height)
{
    const QByteArray ihdr = "IHDR" + bigEndian(width) + bigEndian(height) + QByteArray("\x08\x00\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + ihdr + bigEndian(crc32(ihdr));
}

// The headers of an 8-bit BMP of width x height with its palette and no pixel data.
QByteArray bmpHeader(qint32 width, qint32 height)
{
    QByteArray h;
    QDataStream out(&h, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 headers = 54 + 1024;
    out.writeRawData("BM", 2);
    out << quint32(headers + quint32(width) * quint32(height)) << quint32(0) << headers;
    out << quint32(40) << width << height << quint16(1) << quint16(8) << quint32(0) << quint32(0) << qint32(0)
        << qint32(0) << quint32(256) << quint32(0);
    h.append(QByteArray(1024, 0));
    return h;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray workspaceJson(const QByteArray& rootExtra, const QByteArray& input)
{
    return "{\"version\": 1" + rootExtra +
           ", \"solutions\": [{\"id\": 1, \"name\": \"s\", \"tasks\": [{\"id\": 1, \"station\": 1, \"name\": \"t\", "
           "\"calibrationImage\": \"images/1_1-0000000000000000.bmp\", \"algorithms\": [{\"id\": 1, \"name\": \"a\", "
           "\"inputs\": [" +
           input + "]}]}]}]}";
}

} // namespace

class TestImageLimits : public QObject {
    Q_OBJECT
private slots:
    void headerDecidesBeforeDecoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("refusal"); // empty: passes
        QTest::newRow("png 60000 x 60000")
            << pngHeader(60000, 60000) << kDefaultMaxImagePixels
            << "image of 60000 x 60000 pixels is larger than the limit of 400000000 pixels";
        QTest::newRow("png at the limit") << pngHeader(20000, 20000) << kDefaultMaxImagePixels << "";
        QTest::newRow("png one row over")
            << pngHeader(20000, 20001) << kDefaultMaxImagePixels << "image of 20000 x 20001 pixels";
        QTest::newRow("bmp of a 1 GiB file")
            << bmpHeader(32768, 32768) << kDefaultMaxImagePixels << "image of 32768 x 32768 pixels";
        QTest::newRow("bmp within a lower limit") << bmpHeader(100, 100) << qint64(10000) << "";
        QTest::newRow("bmp over a lower limit") << bmpHeader(101, 100) << qint64(10000) << "image of 101 x 100";
        QTest::newRow("bmp drawn top down")
            << bmpHeader(30000, -20000) << kDefaultMaxImagePixels << "image of 30000 x 20000 pixels";
        // A JPEG whose start of frame follows an application segment.
        const QByteArray jpeg =
            QByteArray("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x0B\x08\xEA\x60\xEA\x60\x01", 18);
        QTest::newRow("jpeg 60000 x 60000") << jpeg << kDefaultMaxImagePixels << "image of 60000 x 60000 pixels";
        QTest::newRow("jpeg within") << jpeg << qint64(3600000000) << "";
        QTest::newRow("no image at all") << QByteArray("not an image") << qint64(1) << "";
        QTest::newRow("cut png") << pngHeader(60000, 60000).left(20) << qint64(1) << "";
    }
    void headerDecidesBeforeDecoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, limit);
        QFETCH(QString, refusal);
        QString why;
        QCOMPARE(imageHeaderFits(bytes, limit, &why), refusal.isEmpty());
        QVERIFY2(why.contains(refusal), qPrintable(why));
    }

    void workspaceImagesAreRefusedWithTheirSize_data()
    {
        QTest::addColumn<QByteArray>("rootExtra");
        QTest::addColumn<QByteArray>("calibration");
        QTest::addColumn<QByteArray>("picture"); // parameter image file, empty: none
        QTest::addColumn<QString>("message");
        const QByteArray small = bmpHeader(4, 4) + QByteArray(16, '\x7f');
        QTest::newRow("calibration image") << QByteArray() << bmpHeader(30000, 20000) << QByteArray()
                                           << "calibration image images/1_1-0000000000000000.bmp: image of 30000 x "
                                              "20000 pixels is larger than the limit of 400000000 pixels";
        QTest::newRow("parameter image") << QByteArray() << small << pngHeader(60000, 60000)
                                         << "image of 60000 x 60000 pixels is larger than the limit";
        QTest::newRow("workspace's own lower limit") << QByteArray(", \"maxImagePixels\": 15") << small << QByteArray()
                                                     << "image of 4 x 4 pixels is larger than the limit of 15 pixels";
        QTest::newRow("limit above the overlay limit") << QByteArray(", \"maxImagePixels\": 800000000") << small
                                                       << QByteArray() << "$.maxImagePixels: must be 1 to";
        QTest::newRow("limit of zero") << QByteArray(", \"maxImagePixels\": 0") << small << QByteArray()
                                       << "$.maxImagePixels: must be 1 to";
    }
    void workspaceImagesAreRefusedWithTheirSize()
    {
        QFETCH(QByteArray, rootExtra);
        QFETCH(QByteArray, calibration);
        QFETCH(QByteArray, picture);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QByteArray input =
            picture.isEmpty()
                ? QByteArray()
                : "{\"id\": 1, \"name\": \"p\", \"type\": \"IMAGE\", \"value\": {\"file\": \"images/p.png\"}}";
        QVERIFY(writeFile(dir.filePath("workspace.json"), workspaceJson(rootExtra, input)));
        QVERIFY(writeFile(dir.filePath("images/1_1-0000000000000000.bmp"), calibration));
        if (!picture.isEmpty())
            QVERIFY(writeFile(dir.filePath("images/p.png"), picture));
        QString error;
        QVERIFY(!Workspace::load(dir.path(), &error, {}));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void runImageIsRefusedWithItsSize()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("workspace.json"), workspaceJson(", \"maxImagePixels\": 1000", QByteArray())));
        QVERIFY(writeFile(dir.filePath("images/1_1-0000000000000000.bmp"), bmpHeader(4, 4) + QByteArray(16, '\x7f')));
        QString error;
        auto ws = Workspace::load(dir.path(), &error, {});
        QVERIFY2(ws, qPrintable(error));
        QCOMPARE(ws->maxImagePixels(), qint64(1000));
        const QString image = dir.filePath("big.png");
        QVERIFY(writeFile(image, pngHeader(40, 30)));
        InspectionOptions options;
        options.imageFile = image;
        QList<QJsonObject> runs;
        QVERIFY(!runInspection(*ws, options, &runs, &error));
        QCOMPARE(error, image + ": image of 40 x 30 pixels is larger than the limit of 1000 pixels");
        QVERIFY(runs.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestImageLimits)
#include "test_imagelimits.moc"
