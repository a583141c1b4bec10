// SPDX-License-Identifier: Apache-2.0
// Parameter values through the JSON encoding: every type round-trips, wrong JSON is refused.
#include "host/paramcodec.h"
#include "support/roidata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPoint>
#include <QRect>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace rkhost;

namespace {

// Drives the JSON encoding of parameter values in both directions, and that of whole parameter
// records built on it. Encoding turns a value into JSON and either embeds images there or collects
// them in an ImageSink under relative paths; the caller has to write those files before decoding
// can find them. The refusal tests go the other way and feed handwritten JSON to the decoder,
// checking the error text, the path to the fault or the untouched result. A bare number or string
// is not accepted as a whole document, so the text is wrapped in brackets here and taken out again
// as element 0.
QJsonValue parseValue(const QByteArray& json) { return QJsonDocument::fromJson("[" + json + "]").array().at(0); }

// Two groups with one shape each, so that a mix-up of groups and shapes would show. Without
// withImage the image stays empty.
RK_DETECTOR_ROI_DATA sampleRoi(bool withImage)
{
    RK_DETECTOR_ROI_DATA roi =
        rktest::roiOf({{rktest::roiShape(0, {100.f, 50.5f, 20.f, 10.f})}, {rktest::roiShape(1, {10.f, 10.f, 5.f})}});
    if (withImage) {
        // Six rows by eight columns, so swapped dimensions cannot go unnoticed. Random pixels do
        // the same for shifted rows, which a uniform image would hide.
        roi.image = cv::Mat(6, 8, CV_8UC1);
        cv::randu(roi.image, 0, 255);
    }
    return roi;
}

} // namespace

class TestParamCodec : public QObject {
    Q_OBJECT
private slots:
    // Value and expectation are separate columns because encoding also normalises: an INT may
    // arrive as the text "42" and a BOOLEAN as the number 1, and they come back as 42 and true.
    void scalarsRoundTrip_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("INT") << int(INT) << QVariant(-7) << QVariant(-7);
        QTest::newRow("INT as designer text") << int(INT) << QVariant(QString("42")) << QVariant(42);
        QTest::newRow("BOOLEAN from designer int") << int(BOOLEAN) << QVariant(1) << QVariant(true);
        QTest::newRow("BOOLEAN false") << int(BOOLEAN) << QVariant(false) << QVariant(false);
        // Characters outside ASCII check that the text survives the UTF-8 step in between.
        QTest::newRow("STRING") << int(STRING) << QVariant(QString("零件 A")) << QVariant(QString("零件 A"));
        QTest::newRow("DOUBLE") << int(DOUBLE) << QVariant(0.1234567) << QVariant(0.1234567);
        QTest::newRow("POINT") << int(POINT) << QVariant(QPoint(3, -4)) << QVariant(QPoint(3, -4));
        QTest::newRow("POINTF") << int(POINTF) << QVariant(QPointF(1.5, 2)) << QVariant(QPointF(1.5, 2));
        QTest::newRow("RECT") << int(RECT) << QVariant(QRect(1, 2, 3, 4)) << QVariant(QRect(1, 2, 3, 4));
        QTest::newRow("RECTF") << int(RECTF) << QVariant(QRectF(0.5, 1, 2, 3.25)) << QVariant(QRectF(0.5, 1, 2, 3.25));
        QTest::newRow("LIST_INT") << int(LIST_INT) << QVariant(QVariantList{1, 2, 3})
                                  << QVariant(QVariantList{1, 2, 3});
        QTest::newRow("LIST_STRING") << int(LIST_STRING) << QVariant(QVariantList{"a", "b"})
                                     << QVariant(QVariantList{"a", "b"});
        QTest::newRow("LIST_DOUBLE") << int(LIST_DOUBLE) << QVariant(QVariantList{0.5, -1.0})
                                     << QVariant(QVariantList{0.5, -1.0});
        QTest::newRow("LIST_BOOLEAN") << int(LIST_BOOLEAN) << QVariant(QVariantList{true, false})
                                      << QVariant(QVariantList{true, false});
    }
    // Encodes, writes the JSON as text, parses it again and decodes. The step through text matters
    // because a QJsonValue in memory could hold things that its written form loses.
    void scalarsRoundTrip()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        ImageSink sink;
        QJsonValue json;
        QString error;
        QVERIFY2(encodeParamValue(type, value, sink, &json, &error), qPrintable(error));
        // Through text, as on disk.
        const QByteArray text = QJsonDocument(QJsonArray{json}).toJson();
        const QJsonValue back = QJsonDocument::fromJson(text).array().at(0);
        QVariant decoded;
        // The empty folder is enough, since none of these types refers to a file. The sink has to
        // stay empty for the same reason.
        QVERIFY2(decodeParamValue(type, back, QString(), &decoded, &error), qPrintable(error));
        QCOMPARE(decoded, expected);
        QVERIFY(sink.files.isEmpty());
    }

    // JSON has no number for NaN or infinity, so these values need a form of their own that the
    // decoder recognises.
    void nonFiniteDoublesSurvive()
    {
        for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            ImageSink sink;
            QJsonValue json;
            // The error pointer may be null when the caller does not want the text.
            QVERIFY(encodeParamValue(DOUBLE, v, sink, &json, nullptr));
            QVariant back;
            QVERIFY(decodeParamValue(DOUBLE, json, QString(), &back, nullptr));
            // NaN is unequal to itself, so it cannot be checked by plain comparison as the
            // infinities can.
            if (std::isnan(v))
                QVERIFY(std::isnan(back.toDouble()));
            else
                QCOMPARE(back.toDouble(), v);
        }
    }

    // Inline is the default of a fresh sink. PNG is lossless, so the image can be compared for
    // exact equality.
    void roiInlineRoundTrip()
    {
        const RK_DETECTOR_ROI_DATA roi = sampleRoi(true);
        ImageSink sink; // inline: the image travels as base64 PNG
        QJsonValue json;
        QVERIFY(encodeParamValue(ROI, QVariant::fromValue(roi), sink, &json, nullptr));
        QVERIFY(sink.files.isEmpty());
        // The member name tells the decoder which form it has: "png" for embedded data, "file" for
        // a path in the workspace.
        QVERIFY(json.toObject().value("image").toObject().contains("png"));
        QVariant back;
        QString error;
        QVERIFY2(decodeParamValue(ROI, json, QString(), &back, &error), qPrintable(error));
        const auto r = qvariant_cast<RK_DETECTOR_ROI_DATA>(back);
        QCOMPARE(r.groups.size(), 2);
        QCOMPARE(r.groups[0][0].type, 0);
        QCOMPARE(r.groups[0][0].values, roi.groups[0][0].values);
        QCOMPARE(r.groups[1][0].values, roi.groups[1][0].values);
        QCOMPARE(cv::norm(r.image, roi.image, cv::NORM_INF), 0.0);
    }

    // Shapes of every code, fitting or not, come back bit for bit, inline and in the
    // workspace's form.
    void newRoiShapesRoundTrip_data()
    {
        QTest::addColumn<bool>("toFiles");
        QTest::newRow("inline") << false;
        QTest::newRow("workspace") << true;
    }
    // Besides the round trip, this pins down the stored form itself, because workspaces already
    // saved depend on it.
    void newRoiShapesRoundTrip()
    {
        QFETCH(bool, toFiles);
        const RK_DETECTOR_ROI_DATA roi = rktest::roiOf(rktest::newShapeGroups());
        ImageSink sink;
        sink.toFiles = toFiles;
        QJsonValue json;
        QVERIFY(encodeParamValue(ROI, QVariant::fromValue(roi), sink, &json, nullptr));
        // Group 1, shape 0 is a ring, code 4. Its values stand as a plain list of numbers next to
        // the type: 200, 150, 12.5 and 40.
        const QJsonObject ring = json.toObject().value("groups").toArray().at(1).toArray().at(0).toObject();
        QCOMPARE(ring.value("type").toInt(), 4);
        QCOMPARE(ring.value("values").toArray(), (QJsonArray{200, 150, 12.5, 40}));
        QVariant back;
        QString error;
        // Works without a folder in both modes, as this ROI has no image and so no file to look
        // up.
        QVERIFY2(decodeParamValue(ROI, json, QString(), &back, &error), qPrintable(error));
        const auto r = qvariant_cast<RK_DETECTOR_ROI_DATA>(back);
        QCOMPARE(r.groups.size(), roi.groups.size());
        for (int g = 0; g < roi.groups.size(); ++g)
            QCOMPARE(rktest::shapeBits(r.groups[g]), rktest::shapeBits(roi.groups[g]));
    }

    // A shape of more values than a polygon of the vertex limit has is refused with its count.
    void roiShapeSizeLimit_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("values");
        QTest::addColumn<QString>("refusal"); // empty: decoded
        QTest::newRow("polygon at the limit") << 5 << 2 * kMaxPolygonVertices << "";
        QTest::newRow("polygon one vertex over") << 5 << 2 * kMaxPolygonVertices + 2
                                                 << "polygon of 100001 vertices is larger than the limit of 100000 "
                                                    "vertices";
        QTest::newRow("rectangle of too many values")
            << 0 << 2 * kMaxPolygonVertices + 1
            << "ROI shape of 200001 values is larger than the limit of 200000 values";
    }
    void roiShapeSizeLimit()
    {
        QFETCH(int, type);
        QFETCH(int, values);
        QFETCH(QString, refusal);
        QJsonArray list;
        for (int i = 0; i < values; ++i)
            list.append(i % 97);
        const QJsonObject json{{"groups", QJsonArray{QJsonArray{QJsonObject{{"type", type}, {"values", list}}}}},
                               {"image", QJsonValue()}};
        QVariant back;
        QString error, where;
        QCOMPARE(decodeParamValue(ROI, json, QString(), &back, &error, &where), refusal.isEmpty());
        QCOMPARE(error, refusal);
        if (!refusal.isEmpty())
            QCOMPARE(where, QString(".groups[0][0].values"));
        else
            QCOMPARE(qvariant_cast<RK_DETECTOR_ROI_DATA>(back).groups.at(0).at(0).values.size(), values);
    }

    // Follows an image through the file form: encode, decode too early, write the file, decode
    // again.
    void roiImageAsWorkspaceFile()
    {
        QTemporaryDir dir;
        const RK_DETECTOR_ROI_DATA roi = sampleRoi(true);
        ImageSink sink;
        sink.toFiles = true;
        QJsonValue json;
        QVERIFY(encodeParamValue(ROI, QVariant::fromValue(roi), sink, &json, nullptr));
        // Encoding writes nothing to disk. It hands over the PNG bytes under the path that the
        // JSON refers to, and storing them is up to the caller.
        QCOMPARE(sink.files.size(), 1);
        const QString rel = json.toObject().value("image").toObject().value("file").toString();
        // The path is relative to the workspace folder, so a workspace can be moved as a whole.
        QVERIFY(rel.startsWith("images/p-") && rel.endsWith(".png"));
        QVERIFY(sink.files.contains(rel));
        // Not there yet: decoding refers to a missing file and fails with its name.
        QVariant back;
        QString error;
        // A missing image is an error and not an empty image, since otherwise saving again would
        // lose it for good.
        QVERIFY(!decodeParamValue(ROI, json, dir.path(), &back, &error));
        QVERIFY2(error.contains(rel), qPrintable(error));
        QDir(dir.path()).mkpath("images");
        QFile f(QDir(dir.path()).filePath(rel));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(sink.files.value(rel));
        // Without the close, part of the image could still sit in the write buffer when the
        // decoder opens the file.
        f.close();
        QVERIFY2(decodeParamValue(ROI, json, dir.path(), &back, &error), qPrintable(error));
        QCOMPARE(cv::norm(qvariant_cast<RK_DETECTOR_ROI_DATA>(back).image, roi.image, cv::NORM_INF), 0.0);
    }

    // PNG has no floating-point pixels, so the rows marked raw travel as plain bytes together with
    // their size and type.
    void matsOfEveryDepthRoundTrip_data()
    {
        QTest::addColumn<int>("cvType");
        QTest::newRow("8UC1") << CV_8UC1;
        QTest::newRow("8UC3") << CV_8UC3;
        QTest::newRow("16UC1") << CV_16UC1;
        QTest::newRow("32FC1 raw") << CV_32FC1;
        QTest::newRow("64FC2 raw") << CV_64FC2;
    }
    // Values below 200 fit all the depths in the table, so one range serves every row.
    void matsOfEveryDepthRoundTrip()
    {
        QFETCH(int, cvType);
        cv::Mat m(5, 7, cvType);
        cv::randu(m, 0, 200);
        ImageSink sink;
        QJsonValue json;
        QVERIFY(encodeParamValue(MAT, QVariant::fromValue(m), sink, &json, nullptr));
        QVariant back;
        QString error;
        QVERIFY2(decodeParamValue(MAT, json, QString(), &back, &error), qPrintable(error));
        const cv::Mat b = qvariant_cast<cv::Mat>(back);
        // Comes before the norm, because OpenCV throws when it compares matrices of different
        // types.
        QCOMPARE(b.type(), m.type());
        QCOMPARE(cv::norm(b, m, cv::NORM_INF), 0.0);
    }

    // Three different channel values reveal swapped red and blue. At 9 pixels a row has 27 bytes,
    // which QImage pads to 28, so code that ignored the padding would shift the second row, where
    // the odd pixel lies.
    void imageValueRoundTrip()
    {
        QImage img(9, 4, QImage::Format_RGB888);
        img.fill(QColor(10, 20, 30));
        img.setPixelColor(2, 1, QColor(200, 100, 50));
        ImageSink sink;
        QJsonValue json;
        QVERIFY(encodeParamValue(IMAGE, img, sink, &json, nullptr));
        QVariant back;
        QVERIFY(decodeParamValue(IMAGE, json, QString(), &back, nullptr));
        const QImage b = back.value<QImage>();
        QCOMPARE(b.size(), img.size());
        QCOMPARE(b.pixelColor(2, 1), QColor(200, 100, 50));
        QCOMPARE(b.pixelColor(0, 0), QColor(10, 20, 30));
    }

    // No image is a legitimate value: it becomes JSON null and comes back as a null QImage, not as
    // an error.
    void emptyImageIsNull()
    {
        ImageSink sink;
        QJsonValue json;
        QVERIFY(encodeParamValue(IMAGE, QImage(), sink, &json, nullptr));
        QVERIFY(json.isNull());
        QVariant back;
        QVERIFY(decodeParamValue(IMAGE, json, QString(), &back, nullptr));
        QVERIFY(back.value<QImage>().isNull());
    }

    // The decoder does not convert: a BOOLEAN given as 1 or an INT given as "3" is refused,
    // although the encoder accepts such values from its callers.
    void wrongJsonIsRefused_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("INT fraction") << int(INT) << QByteArray("1.5");
        QTest::newRow("INT string") << int(INT) << QByteArray("\"3\"");
        QTest::newRow("BOOLEAN number") << int(BOOLEAN) << QByteArray("1");
        QTest::newRow("STRING number") << int(STRING) << QByteArray("7");
        QTest::newRow("DOUBLE text") << int(DOUBLE) << QByteArray("\"abc\"");
        QTest::newRow("POINT short") << int(POINT) << QByteArray("[1]");
        QTest::newRow("POINT fraction") << int(POINT) << QByteArray("[1.5, 2]");
        QTest::newRow("RECTF three") << int(RECTF) << QByteArray("[1, 2, 3]");
        QTest::newRow("RECT past the int range") << int(RECT) << QByteArray("[2147483647, 0, 2147483647, 1]");
        // With x = 2147483647 and width 1 the last column still fits an int, but x + width =
        // 2147483648 does not. The end is what counts here, so the rectangle is refused.
        QTest::newRow("RECT end past the int range") << int(RECT) << QByteArray("[2147483647, 0, 1, 4]");
        QTest::newRow("LIST_INT mixed") << int(LIST_INT) << QByteArray("[1, \"x\"]");
        QTest::newRow("ROI not object") << int(ROI) << QByteArray("[]");
        QTest::newRow("ROI group not array") << int(ROI) << QByteArray("{\"groups\": [5]}");
        QTest::newRow("ROI shape without type") << int(ROI) << QByteArray("{\"groups\": [[{\"values\": [1]}]]}");
        QTest::newRow("ROI value text") << int(ROI) << QByteArray("{\"groups\": [[{\"type\":0,\"values\":[\"a\"]}]]}");
        QTest::newRow("IMAGE bad base64 png") << int(IMAGE) << QByteArray("{\"png\": \"AAAA\"}");
        // Two by two pixels of one byte need 4 bytes, while four base64 characters carry only 3.
        QTest::newRow("MAT raw wrong size")
            << int(MAT) << QByteArray("{\"rows\":2,\"cols\":2,\"cvType\":0,\"raw\":\"AAAA\"}");
        QTest::newRow("IMAGE number") << int(IMAGE) << QByteArray("3");
    }
    void wrongJsonIsRefused()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, json);
        // A value put in beforehand shows that a failed decode leaves the result alone, so callers
        // can keep what they had.
        QVariant out(QStringLiteral("untouched"));
        QString error;
        QVERIFY(!decodeParamValue(type, parseValue(json), QString(), &out, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(out, QVariant(QStringLiteral("untouched")));
    }

    void rawMatricesAreCheckedBeforeAllocation_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("reason");
        const QByteArray huge("{\"rows\":1073741824,\"cols\":1073741824,\"cvType\":14,\"raw\":\"\"}");
        QTest::newRow("IMAGE 2^30 a side") << int(IMAGE) << huge << "1073741824 x 1073741824 matrix is too large";
        QTest::newRow("MAT 2^30 a side, bytes wrap to 0") << int(MAT) << huge << "too large";
        QTest::newRow("MAT 2e9 a side") << int(MAT)
                                        << QByteArray("{\"rows\":2e9,\"cols\":2e9,\"cvType\":6,\"raw\":\"\"}")
                                        << "2000000000 x 2000000000 matrix is too large";
        QTest::newRow("MAT over 2^31 bytes")
            << int(MAT) << QByteArray("{\"rows\":100000,\"cols\":100000,\"cvType\":6,\"raw\":\"\"}")
            << "too large (80000000000 bytes";
        QTest::newRow("MAT type past the table")
            << int(MAT) << QByteArray("{\"rows\":1,\"cols\":1,\"cvType\":4096,\"raw\":\"AA==\"}")
            << "invalid matrix type 4096";
        QTest::newRow("MAT negative rows")
            << int(MAT) << QByteArray("{\"rows\":-1,\"cols\":1,\"cvType\":0,\"raw\":\"\"}") << "not negative";
        QTest::newRow("MAT empty with data")
            << int(MAT) << QByteArray("{\"rows\":0,\"cols\":0,\"cvType\":0,\"raw\":\"AAAA\"}") << "wrong size";
        QTest::newRow("IMAGE unknown member")
            << int(IMAGE) << QByteArray("{\"png\":\"AAAA\",\"scale\":2}") << "unknown member (known: png)";
        QTest::newRow("ROI shape with a typo")
            << int(ROI) << QByteArray("{\"groups\":[[{\"type\":0,\"values\":[1,2,3,4],\"valuse\":[]}]]}")
            << "unknown member (known: type, values)";
    }
    void rawMatricesAreCheckedBeforeAllocation()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, json);
        QFETCH(QString, reason);
        QVariant out;
        QString error;
        QVERIFY(!decodeParamValue(type, parseValue(json), QString(), &out, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // Forms that look suspicious but are valid, as a counterpart to the refusals: half floats and
    // matrices without elements.
    void unusualMatricesDecode_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QSize>("size");
        // Two half floats 1.0 and 0.0 (0x3c00, 0x0000), one row.
        const QByteArray halfFloats("{\"rows\":1,\"cols\":2,\"cvType\":7,\"raw\":\"ADwAAA==\"}");
        QTest::newRow("IMAGE of half floats") << int(IMAGE) << halfFloats << QSize(2, 1);
        QTest::newRow("MAT of half floats") << int(MAT) << halfFloats << QSize(2, 1);
        QTest::newRow("empty MAT") << int(MAT) << QByteArray("{\"rows\":0,\"cols\":0,\"cvType\":0,\"raw\":\"\"}")
                                   << QSize(0, 0);
        QTest::newRow("no rows MAT") << int(MAT) << QByteArray("{\"rows\":0,\"cols\":7,\"cvType\":5,\"raw\":\"\"}")
                                     << QSize(0, 0);
    }
    void unusualMatricesDecode()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, json);
        QFETCH(QSize, size);
        QVariant out;
        QString error;
        QVERIFY2(decodeParamValue(type, parseValue(json), QString(), &out, &error), qPrintable(error));
        // An IMAGE decodes to a QImage and a MAT to a cv::Mat, so the size has to be read from the
        // matching type.
        const QSize got = type == IMAGE ? out.value<QImage>().size()
                                        : QSize(qvariant_cast<cv::Mat>(out).cols, qvariant_cast<cv::Mat>(out).rows);
        // A matrix with 0 rows may keep its 7 columns. Any empty size is therefore treated as 0 x
        // 0 before comparing.
        QCOMPARE(got.isEmpty() ? QSize(0, 0) : got, size);
        if (type == IMAGE && !size.isEmpty()) // 1.0 and 0.0 scale to white and black
            QCOMPARE(out.value<QImage>().pixel(0, 0), qRgb(255, 255, 255));
    }

    // A workspace may come from somewhere else, so its image references must not reach other
    // files. The check follows links and resolves "..", and what remains must be a regular file.
    void imageFilesMustLieInsideTheFolder_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("reason");
        QTest::newRow("parent folder") << "../outside.png"
                                       << "refers outside the workspace";
        QTest::newRow("climbing back in and out") << "images/../../outside.png"
                                                  << "refers outside the workspace";
        QTest::newRow("absolute path") << "/etc/hostname"
                                       << "refers outside the workspace";
        QTest::newRow("link to outside") << "images/link.png"
                                         << "refers outside the workspace (to ";
        QTest::newRow("folder") << "images"
                                << "not a regular file";
        QTest::newRow("fifo") << "images/pipe.png"
                              << "not a regular file";
        // The device is reported as lying outside and not as a wrong kind of file, so the location
        // is checked before the file type.
        QTest::newRow("link to a device") << "images/zero.png"
                                          << "refers outside the workspace (to /dev/zero)";
    }
    void imageFilesMustLieInsideTheFolder()
    {
        QFETCH(QString, reference);
        QFETCH(QString, reason);
        QTemporaryDir outer;
        // The workspace is a subfolder of the temporary folder. That leaves room beside it for a
        // file that is outside and still gets cleaned up.
        const QString root = outer.filePath("ws");
        QVERIFY(QDir().mkpath(root + "/images"));
        QImage png(4, 4, QImage::Format_Grayscale8);
        png.fill(7);
        // The file is a proper image, so a refusal can only be due to where it lies.
        QVERIFY(png.save(outer.filePath("outside.png")));
        QVERIFY(QFile::link(outer.filePath("outside.png"), root + "/images/link.png"));
        QVERIFY(QFile::link("/dev/zero", root + "/images/zero.png"));
        // Opening a FIFO for reading normally waits for a writer. None ever comes here, so a
        // decoder that opened first and checked later would hang the test.
        QVERIFY(::mkfifo(QFile::encodeName(root + "/images/pipe.png").constData(), 0600) == 0);
        QVariant out;
        QString error;
        // The smallest ROI that gets as far as its image: the groups are present but empty.
        const QJsonObject json{{"groups", QJsonArray()}, {"image", QJsonObject{{"file", reference}}}};
        QVERIFY(!decodeParamValue(ROI, json, root, &out, &error)); // returns: the FIFO is never opened blocking
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY2(error.contains(reference), qPrintable(error));
    }

    // Gives every field a value other than its usual one, so a member forgotten in either
    // direction would show.
    void paramRecordRoundTrip()
    {
        ParamInfo p("threshold", INT, 128, "grey level", 5, 2, 3, true, true, QVariantMap{{"unit", "grey"}});
        // The constructor takes no id, so it is set separately. It has to be positive, because the
        // decoder is told below to require one.
        p.id = 9;
        ImageSink sink;
        QJsonObject o;
        QVERIFY(encodeParam(p, sink, &o, nullptr));
        // Types are stored by name, so the files stay readable and do not depend on the numbering
        // of the types.
        QCOMPARE(o.value("type").toString(), QString("INT"));
        ParamInfo back;
        QString error;
        QVERIFY2(decodeParam(o, QString(), true, &back, &error), qPrintable(error));
        QCOMPARE(back.id, 9);
        QCOMPARE(back.name, p.name);
        QCOMPARE(back.type, p.type);
        QCOMPARE(back.value.toInt(), 128);
        QCOMPARE(back.description, p.description);
        QCOMPARE(back.hostTag, 5);
        QCOMPARE(back.relyOnAlgoId, 2);
        QCOMPARE(back.relyOnParamId, 3);
        QVERIFY(back.save && back.locked);
        QCOMPARE(back.attributes, p.attributes);
    }

    // The second column says whether an id is demanded. The JSON of "missing id" has no other
    // fault, so that row fails through the demand alone.
    void malformedParamRecords_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("requireId");
        QTest::newRow("not object") << QByteArray("3") << false;
        QTest::newRow("no name") << QByteArray("{\"type\":\"INT\",\"value\":1}") << false;
        QTest::newRow("unknown type") << QByteArray("{\"name\":\"a\",\"type\":\"FLOAT\",\"value\":1}") << false;
        QTest::newRow("no value") << QByteArray("{\"name\":\"a\",\"type\":\"INT\"}") << false;
        QTest::newRow("save not bool") << QByteArray("{\"name\":\"a\",\"type\":\"INT\",\"value\":1,\"save\":1}")
                                       << false;
        QTest::newRow("missing id") << QByteArray("{\"name\":\"a\",\"type\":\"INT\",\"value\":1}") << true;
        // An id of 0 counts as no id, even though the member is there.
        QTest::newRow("zero id") << QByteArray("{\"id\":0,\"name\":\"a\",\"type\":\"INT\",\"value\":1}") << true;
        QTest::newRow("attributes array")
            << QByteArray("{\"name\":\"a\",\"type\":\"INT\",\"value\":1,\"attributes\":[]}") << false;
        // Unknown members are refused and not ignored, as otherwise a misspelt "locked" would
        // silently leave the parameter unlocked.
        QTest::newRow("misspelt member") << QByteArray("{\"name\":\"a\",\"type\":\"INT\",\"value\":1,\"lockdd\":true}")
                                         << false;
    }
    void malformedParamRecords()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, requireId);
        ParamInfo p;
        QString error;
        QVERIFY(!decodeParam(parseValue(json), QString(), requireId, &p, &error));
        QVERIFY(!error.isEmpty());
    }

    void unknownMembersAreNamedWithTheirPath_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("record") << QByteArray("{\"name\":\"a\",\"type\":\"INT\",\"value\":1,\"lockdd\":true}")
                                << ".lockdd"
                                << "unknown member (known: id, name, type, value,";
        QTest::newRow("ROI shape") << QByteArray("{\"name\":\"r\",\"type\":\"ROI\",\"value\":{\"groups\":[[],[{"
                                                 "\"type\":1,\"values\":[1,1,1],\"x\":0}]]}}")
                                   << ".value.groups[1][0].x"
                                   << "unknown member (known: type, values)";
        QTest::newRow("ROI image") << QByteArray("{\"name\":\"r\",\"type\":\"ROI\",\"value\":{\"groups\":[],"
                                                 "\"image\":{\"png\":\"\",\"alpha\":1}}}")
                                   << ".value.image.alpha"
                                   << "unknown member (known: png)";
    }
    void unknownMembersAreNamedWithTheirPath()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        QFETCH(QString, reason);
        ParamInfo p;
        QString error, where;
        QVERIFY(!decodeParam(parseValue(json), QString(), false, &p, &error, &where));
        QCOMPARE(where, path);
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // Each type's number is its index in the table of names, so inserting a name in the middle
    // would shift those after it. The lookup is case-sensitive: "int" gives -1.
    void typeNames()
    {
        for (int i = 0; i < kParamTypeCount; ++i)
            QCOMPARE(paramTypeFromName(QString::fromLatin1(paramTypeNames[i])), i);
        QCOMPARE(paramTypeFromName("int"), -1);
    }
};

// Supplies main for this test program, with the moc output included below it for the class defined
// above.
QTEST_MAIN(TestParamCodec)
#include "test_paramcodec.moc"
