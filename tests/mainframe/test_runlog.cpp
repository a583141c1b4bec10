// SPDX-License-Identifier: Apache-2.0
// Widget-free parts of the main window: the run log HTML, image file names and reading,
// and the parameter table rows.
#include "mainframe/imageinput.h"
#include "mainframe/imagenames.h"
#include "mainframe/paramrows.h"
#include "mainframe/runlog.h"
#include "params/paramformat.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgproc.hpp>

// Lets a QList of these outputs travel through a QVariant as a column of entry_data. The macro
// specialises a Qt template and so has to stand outside any other namespace.
Q_DECLARE_METATYPE(rk::RunLogOutput)

namespace {

// These spans are compared character for character with the built entries, so a change of style in
// the run log has to be repeated here.
const QString kBold = QStringLiteral("<span style='font-size:10px;font-weight:bold;'>");
const QString kRed = QStringLiteral("<span style='font-size:10px;color:#ff0000;'>");
const QString kEnd = QStringLiteral("</span>");

// The colon belongs to the bold label and not to the red value: part("count:", "3") puts "count:"
// in the first span and "3" in the second. The commas between parts are added by the callers.
QString part(const QString& label, const QString& value) { return kBold + label + kEnd + kRed + value + kEnd; }

// The blank after the time sits inside the bold span, and no comma separates it from the first
// part.
QString timePart(const QDateTime& time)
{
    return kBold + time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral(" ") + kEnd;
}

} // namespace

class TestRunLog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { rk::registerParamMetaTypes(); }

    void valueText_data();
    void valueText();
    void entry_data();
    void entry();
    void failureEntry();
    void failureEntryWithReason_data();
    void failureEntryWithReason();
    void fileNameOfPath_data();
    void fileNameOfPath();
    void readGreyImage();
    void imageNames_data();
    void imageNames();
    void imageNamesForgetReleasedImages();
    void orderParamsById();
    void paramRowTexts_data();
    void paramRowTexts();
};

void TestRunLog::valueText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("INT int") << int(INT) << QVariant(3) << "3";
    QTest::newRow("INT negative") << int(INT) << QVariant(-7) << "-7";
    QTest::newRow("INT string") << int(INT) << QVariant(QStringLiteral("42")) << "42";
    // Text that is not wholly a number gives 0. The leading 4 is not kept.
    QTest::newRow("INT junk") << int(INT) << QVariant(QStringLiteral("4x")) << "0";
    // The text follows the type held by the value and not the declared one: an int 1 stays "1", a
    // real bool becomes "true".
    QTest::newRow("BOOLEAN dialog int") << int(BOOLEAN) << QVariant(1) << "1";
    QTest::newRow("BOOLEAN bool") << int(BOOLEAN) << QVariant(true) << "true";
    QTest::newRow("STRING") << int(STRING) << QVariant(QStringLiteral("abc")) << "abc";
    // Doubles keep six significant digits, not six decimals: 0.1234567 is rounded to 0.123457,
    // 100.0 loses its fraction, and very small values switch to exponent form. The coordinates of
    // POINTF follow the same rule.
    QTest::newRow("DOUBLE 6 digits") << int(DOUBLE) << QVariant(0.1234567) << "0.123457";
    QTest::newRow("DOUBLE whole") << int(DOUBLE) << QVariant(100.0) << "100";
    QTest::newRow("DOUBLE small") << int(DOUBLE) << QVariant(0.0000123456789) << "1.23457e-05";
    // Types without a text form give an empty string. The same holds for RECT, MAT and USER below,
    // even where the value itself could be turned into text.
    QTest::newRow("IMAGE") << int(IMAGE) << QVariant(QImage(4, 3, QImage::Format_RGB32)) << "";
    QTest::newRow("POINT") << int(POINT) << QVariant(QPoint(4, 5)) << "(4,5)";
    QTest::newRow("POINTF") << int(POINTF) << QVariant(QPointF(1.5, 2.0)) << "(1.5,2)";
    QTest::newRow("POINTF long") << int(POINTF) << QVariant(QPointF(1.23456789, -0.5)) << "(1.23457,-0.5)";
    QTest::newRow("RECT") << int(RECT) << QVariant(QRect(1, 2, 3, 4)) << "";
    QTest::newRow("MAT") << int(MAT) << QVariant::fromValue(cv::Mat(2, 3, CV_8UC1)) << "";
    QTest::newRow("USER") << int(USER) << QVariant(QStringLiteral("u")) << "";
    // The type code decides first: with an unknown code even a plain 5 gives nothing.
    QTest::newRow("out of range") << 16 << QVariant(5) << "";
}

void TestRunLog::valueText()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(rk::runLogValueText(type, value), expected);
}

void TestRunLog::entry_data()
{
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QList<rk::RunLogOutput>>("outputs");
    QTest::addColumn<QString>("tail");

    const QList<rk::RunLogOutput> three = {{QStringLiteral("count"), INT, QVariant(3)},
                                           {QStringLiteral("ok"), BOOLEAN, QVariant(1)},
                                           {QStringLiteral("pt"), POINT, QVariant(QPoint(4, 5))}};
    QTest::newRow("three outputs with image")
        << "Blob"
        << "a.bmp" << three
        << part("算法名称:", "Blob") + "," + part("图片名称:", "a.bmp") + "," + part("count:", "3") + "," +
               part("ok:", "1") + "," + part("pt:", "(4,5)");
    QTest::newRow("no image name") << "Blob"
                                   << "" << QList<rk::RunLogOutput>{{QStringLiteral("d"), DOUBLE, QVariant(0.1234567)}}
                                   << part("算法名称:", "Blob") + "," + part("d:", "0.123457");
    QTest::newRow("image output has an empty value")
        << "Blob"
        << "a.bmp"
        << QList<rk::RunLogOutput>{{QStringLiteral("img"), IMAGE, QVariant(QImage(2, 2, QImage::Format_RGB32))},
                                   {QStringLiteral("n"), INT, QVariant(1)}}
        << part("算法名称:", "Blob") + "," + part("图片名称:", "a.bmp") + "," + part("img:", "") + "," +
               part("n:", "1");
    // Without outputs the comma of the last part present is the one dropped.
    QTest::newRow("no outputs") << "Blob"
                                << "a.bmp" << QList<rk::RunLogOutput>{}
                                << part("算法名称:", "Blob") + "," + part("图片名称:", "a.bmp");
    QTest::newRow("names and strings escaped")
        << "<b>algo</b>"
        << "<i>&.bmp"
        << QList<rk::RunLogOutput>{{QStringLiteral("<b>"), STRING, QVariant(QStringLiteral("<script>'\""))}}
        << part("算法名称:", "&lt;b&gt;algo&lt;/b&gt;") + "," + part("图片名称:", "&lt;i&gt;&amp;.bmp") + "," +
               part("&lt;b&gt;:", "&lt;script&gt;'&quot;");
    // A value of a million characters is laid out as its first thousand and its length; the cut
    // comes before escaping, so no entity is split.
    QTest::newRow("long string output cut")
        << "Blob"
        << "" << QList<rk::RunLogOutput>{{QStringLiteral("s"), STRING, QVariant(QString(1000000, QLatin1Char('<')))}}
        << part("算法名称:", "Blob") + "," +
               part("s:", QString(1000, QLatin1Char('<')).toHtmlEscaped() + QStringLiteral("…（共 1000000 个字符）"));
    QTest::newRow("string output at the limit")
        << "Blob"
        << "" << QList<rk::RunLogOutput>{{QStringLiteral("s"), STRING, QVariant(QString(1000, QLatin1Char('x')))}}
        << part("算法名称:", "Blob") + "," + part("s:", QString(1000, QLatin1Char('x')));
}

void TestRunLog::entry()
{
    QFETCH(QString, algorithm);
    QFETCH(QString, image);
    QFETCH(QList<rk::RunLogOutput>, outputs);
    QFETCH(QString, tail);

    // Month, day and time all have single digits, so the expected text shows the zero padding:
    // 7:08:09 must appear as 07:08:09.
    const QDateTime time(QDate(2024, 3, 5), QTime(7, 8, 9));
    const QString entry = rk::buildRunLogEntry(time, algorithm, image, outputs);
    QCOMPARE(entry, timePart(time) + tail);
    // Checks the date against a literal, because timePart formats it with code that could share a
    // mistake with the builder.
    QVERIFY(entry.startsWith(kBold + QStringLiteral("2024-03-05 07:08:09 ")));
}

void TestRunLog::failureEntry()
{
    // The failure line has neither time nor label, just the message in one red span.
    QCOMPARE(rk::runFailureEntry(), kRed + QStringLiteral("加载算法失败,请检查是否配置相应的算法库") + kEnd);
}

void TestRunLog::failureEntryWithReason_data()
{
    const QString failed = kRed + QStringLiteral("加载算法失败,请检查是否配置相应的算法库") + kEnd;
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("entry");
    QTest::newRow("none") << QString() << failed;
    QTest::newRow("blank") << " \t" << failed;
    QTest::newRow("plain") << "the run image of the task is empty"
                           << failed + kRed + "：the run image of the task is empty" + kEnd;
    QTest::newRow("escaped") << "<b>x</b> & \"y\""
                             << failed + kRed + "：&lt;b&gt;x&lt;/b&gt; &amp; &quot;y&quot;" + kEnd;
    QTest::newRow("long reason cut") << QString(5000, QLatin1Char('<'))
                                     << failed + kRed + "：" + QString(1000, QLatin1Char('<')).toHtmlEscaped() +
                                            QStringLiteral("…（共 5000 个字符）") + kEnd;
}

void TestRunLog::failureEntryWithReason()
{
    QFETCH(QString, reason);
    QFETCH(QString, entry);
    QCOMPARE(rk::runFailureEntry(reason), entry);
}

void TestRunLog::fileNameOfPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("absolute") << "/tmp/x/a.bmp"
                              << "a.bmp";
    QTest::newRow("bare") << "b.png"
                          << "b.png";
    // A path that ends in a slash has an empty file name. The directory name is not used in its
    // place.
    QTest::newRow("trailing slash") << "/tmp/x/"
                                    << "";
    // Only the forward slash separates, so a path with backslashes comes back whole.
    QTest::newRow("backslash kept") << "C:\\img\\c.bmp"
                                    << "C:\\img\\c.bmp";
}

void TestRunLog::fileNameOfPath()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(rk::fileNameOfPath(path), name);
}

void TestRunLog::readGreyImage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Width and height differ so that swapped columns and rows would be noticed.
    QImage colour(5, 4, QImage::Format_RGB32);
    colour.fill(QColor(255, 0, 0));
    const QString path = dir.filePath(QStringLiteral("red.png"));
    QVERIFY(colour.save(path));

    const cv::Mat grey = rk::readGreyImage(path);
    QCOMPARE(grey.type(), CV_8UC1);
    QCOMPARE(grey.cols, 5);
    QCOMPARE(grey.rows, 4);
    // OpenCV's grey value of pure red (decoders may round it one step differently).
    cv::Mat red(1, 1, CV_8UC3, cv::Scalar(0, 0, 255)), expected;
    // The colour is given in BGR order, so 255 in the third channel is red. With the usual weight
    // of 0.299 for red the grey value is about 76.
    cv::cvtColor(red, expected, cv::COLOR_BGR2GRAY);
    QVERIFY(qAbs(int(grey.at<uchar>(2, 3)) - int(expected.at<uchar>(0, 0))) <= 1);

    // A file that can't be read gives an empty matrix, which callers have to test for.
    QVERIFY(rk::readGreyImage(dir.filePath(QStringLiteral("missing.png"))).empty());
}

void TestRunLog::imageNames_data()
{
    // How the image asked about relates to the one named "a.bmp" (and, later, "again.bmp").
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("name");
    QTest::newRow("the same matrix") << "same"
                                     << "a.bmp";
    QTest::newRow("a shallow copy") << "shallow"
                                    << "a.bmp";
    QTest::newRow("a deep copy") << "clone"
                                 << "fallback";
    QTest::newRow("a region of it") << "region"
                                    << "fallback";
    QTest::newRow("named again") << "renamed"
                                 << "again.bmp";
    QTest::newRow("wrapped memory") << "wrapped"
                                    << "fallback";
    QTest::newRow("an empty image") << "empty"
                                    << "fallback";
}

void TestRunLog::imageNames()
{
    QFETCH(QString, asked);
    QFETCH(QString, name);
    rk::ImageNames names;
    cv::Mat image(4, 6, CV_8UC1, cv::Scalar(9));
    std::vector<uchar> pixels(24, 9);
    const cv::Mat wrapped(4, 6, CV_8UC1, pixels.data());
    names.remember(asked == QLatin1String("wrapped") ? wrapped : image, QStringLiteral("a.bmp"));
    names.remember(cv::Mat(), QStringLiteral("nothing.bmp"));
    if (asked == QLatin1String("renamed"))
        names.remember(image, QStringLiteral("again.bmp"));

    cv::Mat question = image;
    if (asked == QLatin1String("clone"))
        question = image.clone();
    else if (asked == QLatin1String("region"))
        question = image(cv::Rect(0, 0, 3, 2));
    else if (asked == QLatin1String("wrapped"))
        question = wrapped;
    else if (asked == QLatin1String("empty"))
        question = cv::Mat();
    QCOMPARE(names.nameOf(question, QStringLiteral("fallback")), name);
}

void TestRunLog::imageNamesForgetReleasedImages()
{
    // An image that only the names still hold is dropped, so stepping through files or taking
    // frames for hours keeps neither their names nor their pixels.
    rk::ImageNames names;
    cv::Mat kept(2, 2, CV_8UC1, cv::Scalar(1));
    names.remember(kept, QStringLiteral("kept.bmp"));
    for (int i = 0; i < 50; ++i) {
        cv::Mat frame(2, 2, CV_8UC1, cv::Scalar(i));
        names.remember(frame, QStringLiteral("frame"));
    }
    QCOMPARE(names.size(), 2);
    QCOMPARE(names.nameOf(kept, QString()), QStringLiteral("kept.bmp"));
}

void TestRunLog::orderParamsById()
{
    ParamInfo a(QStringLiteral("a"), INT), b(QStringLiteral("b"), INT), c(QStringLiteral("c"), INT),
        d(QStringLiteral("d"), INT);
    a.id = 3;
    b.id = 1;
    c.id = 2;
    d.id = 1; // same id as b, comes later: replaces it
    // Null entries are skipped and the rest is sorted by ascending id. Ids 3, 1, 2, 1 leave three
    // records: d for 1, c for 2 and a for 3.
    const std::vector<ParamInfo*> ordered = rk::orderParamsById({&a, nullptr, &b, &c, &d});
    QCOMPARE(int(ordered.size()), 3);
    QCOMPARE(ordered[0], &d);
    QCOMPARE(ordered[1], &c);
    QCOMPARE(ordered[2], &a);
    QVERIFY(rk::orderParamsById({nullptr}).empty());
}

void TestRunLog::paramRowTexts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("valueText");
    QTest::newRow("INT") << int(INT) << QVariant(QStringLiteral("42")) << "INT"
                         << "42";
    QTest::newRow("DOUBLE") << int(DOUBLE) << QVariant(123.4567) << "DOUBLE"
                            << "123.457";
    QTest::newRow("POINT") << int(POINT) << QVariant(QPoint(3, 4)) << "POINT"
                           << "(3,4)";
    QTest::newRow("USER") << int(USER) << QVariant(QStringLiteral("u")) << "USER"
                          << "u";
    QTest::newRow("code 16") << 16 << QVariant(QStringLiteral("x")) << "UNKNOWN(16)"
                             << "x";
    QTest::newRow("code -1") << -1 << QVariant(2) << "UNKNOWN(-1)"
                             << "2";
    QTest::newRow("STRING at the limit") << int(STRING) << QVariant(QString(1000, QLatin1Char('v'))) << "STRING"
                                         << QString(1000, QLatin1Char('v'));
    QTest::newRow("STRING past the limit") << int(STRING) << QVariant(QString(1001, QLatin1Char('v'))) << "STRING"
                                           << QString(1000, QLatin1Char('v')) + QStringLiteral("…（共 1001 个字符）");
}

void TestRunLog::paramRowTexts()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(QString, typeName);
    QFETCH(QString, valueText);
    ParamInfo record(QStringLiteral("gain"), type, value);
    // The id must not appear in the row. The first column is the text passed in, here "2".
    record.id = 9;
    QCOMPARE(rk::paramRowTexts(QStringLiteral("2"), record),
             (QStringList{QStringLiteral("2"), QStringLiteral("gain"), typeName, valueText}));
}

QTEST_MAIN(TestRunLog)
#include "test_runlog.moc"
