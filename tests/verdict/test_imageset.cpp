// SPDX-License-Identifier: Apache-2.0
// Labels from paths, the image files of a folder, and fixed slices of a set.
#include "verdict/imageset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using rk::Label;

Q_DECLARE_METATYPE(rk::Label)

namespace {

void touch(const QString& path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

QStringList relativePaths(const QList<rk::SetImage>& images)
{
    QStringList paths;
    for (const rk::SetImage& image : images)
        paths.append(image.relativePath);
    return paths;
}

} // namespace

class TestImageSet : public QObject {
    Q_OBJECT
private slots:
    void labelOfPath_data();
    void labelOfPath();
    void imageFileNames_data();
    void imageFileNames();
    void folderScan();
    void folderItselfLabels();
    void missingFolder();
    void parseShard_data();
    void parseShard();
    void shardsCoverTheSet_data();
    void shardsCoverTheSet();
};

void TestImageSet::labelOfPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Label>("label");
    QTest::newRow("OK folder") << "OK/a.png" << Label::Ok;
    QTest::newRow("good, any case") << "GooD/a.png" << Label::Ok;
    QTest::newRow("pass") << "set/pass/x/a.png" << Label::Ok;
    QTest::newRow("NG folder") << "ng/a.png" << Label::Ng;
    QTest::newRow("bad") << "Bad/a.png" << Label::Ng;
    QTest::newRow("fail") << "FAIL/a.png" << Label::Ng;
    QTest::newRow("defect") << "x/Defect/a.png" << Label::Ng;
    QTest::newRow("no labelled folder") << "board/a.png" << Label::None;
    QTest::newRow("file named like a label") << "board/ok" << Label::None;
    QTest::newRow("label inside a word") << "notok/a.png" << Label::None;
    QTest::newRow("innermost decides") << "ok/ng/a.png" << Label::Ng;
    QTest::newRow("innermost decides, reversed") << "bad/good/a.png" << Label::Ok;
    QTest::newRow("absolute") << "/data/OK/x.bmp" << Label::Ok;
    QTest::newRow("backslashes") << QStringLiteral("data\\NG\\x.bmp") << Label::None;
    QTest::newRow("empty") << "" << Label::None;
    QTest::newRow("only slashes") << "///" << Label::None;
}

void TestImageSet::labelOfPath()
{
    QFETCH(QString, path);
    QFETCH(Label, label);
    QCOMPARE(rk::labelOfPath(path), label);
}

void TestImageSet::imageFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("image");
    QTest::newRow("png") << "a.png" << true;
    QTest::newRow("upper case") << "A.BMP" << true;
    QTest::newRow("tiff") << "a.tiff" << true;
    QTest::newRow("jpeg") << "a.jpeg" << true;
    QTest::newRow("pgm") << "a.pgm" << true;
    QTest::newRow("text") << "a.txt" << false;
    QTest::newRow("no suffix") << "png" << false;
    QTest::newRow("hidden name only") << ".png" << false;
    QTest::newRow("json") << "limits.json" << false;
}

void TestImageSet::imageFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, image);
    QCOMPARE(rk::isImageFileName(name), image);
}

void TestImageSet::folderScan()
{
    QTemporaryDir dir;
    touch(dir.filePath("set/OK/b.png"));
    touch(dir.filePath("set/OK/a.bmp"));
    touch(dir.filePath("set/NG/deep/c.jpg"));
    touch(dir.filePath("set/loose.tif"));
    touch(dir.filePath("set/notes.txt"));
    const QList<rk::SetImage> images = rk::imagesUnder(dir.filePath("set"));
    QCOMPARE(relativePaths(images), (QStringList{"NG/deep/c.jpg", "OK/a.bmp", "OK/b.png", "loose.tif"}));
    QCOMPARE(images[0].label, Label::Ng);
    QCOMPARE(images[1].label, Label::Ok);
    QCOMPARE(images[3].label, Label::None);
    QCOMPARE(images[2].path, QDir(dir.filePath("set")).absoluteFilePath("OK/b.png"));
    QCOMPARE(images[2].root, QDir(dir.filePath("set")).absolutePath());
}

void TestImageSet::folderItselfLabels()
{
    QTemporaryDir dir;
    touch(dir.filePath("good/a.png"));
    touch(dir.filePath("other/b.png"));
    const QList<rk::SetImage> images = rk::imagesUnder(QStringList{dir.filePath("good"), dir.filePath("other")});
    QCOMPARE(relativePaths(images), (QStringList{"a.png", "b.png"}));
    QCOMPARE(images[0].label, Label::Ok);
    QCOMPARE(images[1].label, Label::None);
}

void TestImageSet::missingFolder()
{
    QTemporaryDir dir;
    QVERIFY(rk::imagesUnder(dir.filePath("none")).isEmpty());
    QVERIFY(rk::imagesUnder(QString()).isEmpty());
}

void TestImageSet::parseShard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::newRow("first") << "0/3" << true << 0 << 3;
    QTest::newRow("last") << "2/3" << true << 2 << 3;
    QTest::newRow("single") << "0/1" << true << 0 << 1;
    QTest::newRow("index too large") << "3/3" << false << 0 << 0;
    QTest::newRow("no slices") << "0/0" << false << 0 << 0;
    QTest::newRow("negative") << "-1/3" << false << 0 << 0;
    QTest::newRow("blank") << " 1/3" << false << 0 << 0;
    QTest::newRow("no count") << "1" << false << 0 << 0;
    QTest::newRow("huge") << "1/99999999999" << false << 0 << 0;
}

void TestImageSet::parseShard()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, index);
    QFETCH(int, count);
    int k = -7, n = -7;
    QCOMPARE(rk::parseShard(text, &k, &n), ok);
    if (ok) {
        QCOMPARE(k, index);
        QCOMPARE(n, count);
    }
}

void TestImageSet::shardsCoverTheSet_data()
{
    QTest::addColumn<int>("images");
    QTest::addColumn<int>("slices");
    QTest::newRow("even") << 9 << 3;
    QTest::newRow("uneven") << 10 << 3;
    QTest::newRow("more slices than images") << 2 << 5;
    QTest::newRow("empty set") << 0 << 4;
    QTest::newRow("one slice") << 7 << 1;
}

void TestImageSet::shardsCoverTheSet()
{
    QFETCH(int, images);
    QFETCH(int, slices);
    QList<rk::SetImage> set;
    for (int i = 0; i < images; ++i)
        set.append({QString(), QStringLiteral("f%1.png").arg(i, 3, 10, QLatin1Char('0')), QString(), Label::None});
    QStringList joined;
    for (int k = 0; k < slices; ++k) {
        const QList<rk::SetImage> part = rk::shardOf(set, k, slices);
        QVERIFY(part.size() <= images / slices + 1);
        joined += relativePaths(part);
    }
    QCOMPARE(joined, relativePaths(set));
    QVERIFY(rk::shardOf(set, slices, slices).isEmpty());
}

QTEST_GUILESS_MAIN(TestImageSet)
#include "test_imageset.moc"
