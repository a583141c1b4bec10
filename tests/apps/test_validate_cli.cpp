// SPDX-License-Identifier: Apache-2.0
// `designer-host validate` as a program: exit codes, --jobs equal to one worker, a library that
// crashes or hangs on an image, slices joined with --merge, the limits file it uses, CSV.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgcodecs.hpp>

namespace {

constexpr int kWaitMs = 120000;

struct Result {
    int code = -1;
    QList<QJsonObject> rows;
    QJsonObject summary;
    QByteArray err;
};

Result validate(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("RKHOST_ALGORITHM_PATH", RK_TESTLIBS_DIR);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(RK_HOST_PROGRAM, QStringList{"validate"} + args);
    Result r;
    if (!p.waitForFinished(kWaitMs))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.err = p.readAllStandardError();
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.isEmpty())
            continue;
        if (o.value("summary").toBool())
            r.summary = o;
        else
            r.rows.append(o);
    }
    return r;
}

// Rows without their run times, which differ from run to run.
QList<QJsonObject> withoutTimes(QList<QJsonObject> rows)
{
    for (QJsonObject& o : rows)
        o.remove("ms");
    return rows;
}

void writeLevel(const QString& path, int level)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(cv::imwrite(path.toLocal8Bit().toStdString(), cv::Mat(3, 4, CV_8UC1, cv::Scalar(level))));
}

void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

class TestValidateCli : public QObject {
    Q_OBJECT
private slots:
    void init();
    void exitCodes_data();
    void exitCodes();
    void jobsGiveTheSameRows();
    void crashingAndHangingLibrary();
    void shardsMergeToOneRun();
    void csvFile();
    void windowPictureOptionNeedsAlgorithm();

private:
    QString ws() const { return dir->filePath("ws"); }
    std::unique_ptr<QTemporaryDir> dir;
};

void TestValidateCli::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(ws()));
    writeText(QDir(ws()).filePath("workspace.json"),
              R"({"format": "rkdesigner-workspace", "version": 1, "cameras": [], "runSolution": 1,
 "solutions": [{"id": 1, "name": "s", "tasks": [{"id": 1, "name": "level", "station": 1, "imageFolder": "",
   "imageName": "", "selectedAlgorithm": 1, "algorithms": [{"id": 1, "name": "lvl", "libraryPath": "pixellevel.dll",
   "roiNumber": 0, "description": "", "inputs": [], "outputs": []}]}]}]})");
    writeText(QDir(ws()).filePath("limits.json"), R"({"tasks": {"level": {"1": {"level": {"min": 100}}}}})");
    writeText(dir->filePath("strict.json"), R"({"tasks": {"level": {"1": {"level": {"min": 170}}}}})");
    writeText(dir->filePath("broken.json"), R"({"tasks": [)");
    // Agrees with the workspace's limit (level >= 100) except where said.
    const QList<QPair<QString, int>> images{{"first/OK/a.png", 150}, {"first/OK/b.png", 180}, {"first/NG/c.png", 20},
                                            {"first/x.png", 40},     {"second/OK/d.png", 50}, {"second/NG/e.png", 120}};
    for (const auto& image : images)
        writeLevel(dir->filePath("sets/" + image.first), image.second);
    for (int i = 0; i < 20; ++i)
        writeLevel(dir->filePath(QStringLiteral("many/%1/%2.png").arg(i % 2 ? "OK" : "NG").arg(i, 2, 10, QChar('0'))),
                   i % 2 ? 100 + i : 90 - i);
}

void TestValidateCli::exitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("rows");
    QTest::newRow("every label agrees") << QStringList{"--task", "level", "--images", "sets/first"} << 0 << 4;
    QTest::newRow("a label disagrees") << QStringList{"--task", "level", "--images", "sets/second"} << 1 << 2;
    QTest::newRow("another limits file") << QStringList{"--task",     "level",    "--images",
                                                        "sets/first", "--limits", "strict.json"}
                                         << 1 << 4;
    QTest::newRow("algorithm by id") << QStringList{"--task", "level", "--algorithm", "1", "--images", "sets/first"}
                                     << 0 << 4;
    QTest::newRow("no task option") << QStringList{"--images", "sets/first"} << 2 << 0;
    QTest::newRow("unknown task") << QStringList{"--task", "none", "--images", "sets/first"} << 2 << 0;
    QTest::newRow("unknown algorithm") << QStringList{"--task", "level", "--algorithm", "9", "--images", "sets/first"}
                                       << 2 << 0;
    QTest::newRow("no image folder") << QStringList{"--task", "level", "--images", "sets/none"} << 2 << 0;
    QTest::newRow("broken limits") << QStringList{"--task",     "level",    "--images",
                                                  "sets/first", "--limits", "broken.json"}
                                   << 2 << 0;
    QTest::newRow("missing limits") << QStringList{"--task", "level", "--images", "sets/first", "--limits", "none.json"}
                                    << 2 << 0;
    QTest::newRow("bad jobs") << QStringList{"--task", "level", "--images", "sets/first", "--jobs", "0"} << 2 << 0;
    QTest::newRow("bad shard") << QStringList{"--task", "level", "--images", "sets/first", "--shard", "3/3"} << 2 << 0;
    QTest::newRow("unreadable workspace")
        << QStringList{"--task", "level", "--images", "sets/first", "--workspace", "nowhere"} << 2 << 0;
}

void TestValidateCli::exitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(int, rows);
    QStringList full;
    for (const QString& a : args)
        full << (a.startsWith("sets/") || a.endsWith(".json") || a == "nowhere" ? dir->filePath(a) : a);
    if (!args.contains("--workspace"))
        full = QStringList{"--workspace", ws()} + full;
    const Result r = validate(full);
    QVERIFY2(r.code == code, r.err.constData());
    QCOMPARE(r.rows.size(), rows);
    if (code != 2) {
        QCOMPARE(r.summary.value("total").toInt(), rows);
        QCOMPARE(r.summary.value("agrees").toBool(), code == 0);
    } else {
        QVERIFY(!r.err.isEmpty());
    }
}

void TestValidateCli::jobsGiveTheSameRows()
{
    const QStringList args{"--workspace", ws(), "--task", "level", "--images", dir->filePath("many")};
    const Result one = validate(args + QStringList{"--jobs", "1"});
    const Result three = validate(args + QStringList{"--jobs", "3"});
    QCOMPARE(one.code, 0);
    QCOMPARE(three.code, 0);
    QCOMPARE(one.rows.size(), 20);
    QCOMPARE(withoutTimes(three.rows), withoutTimes(one.rows));
    QCOMPARE(three.summary, one.summary);
    QCOMPARE(one.rows.first().value("file").toString(), QStringLiteral("NG/00.png"));
}

void TestValidateCli::crashingAndHangingLibrary()
{
    writeLevel(dir->filePath("sets/first/OK/m.png"), 13); // crashes the library
    writeLevel(dir->filePath("sets/first/OK/n.png"), 14); // never returns
    const Result r = validate({"--workspace", ws(), "--task", "level", "--images", dir->filePath("sets/first"),
                               "--jobs", "2", "--timeout", "2"});
    QVERIFY2(r.code == 1, r.err.constData());
    QCOMPARE(r.rows.size(), 6);
    QMap<QString, QJsonObject> byFile;
    for (const QJsonObject& o : r.rows)
        byFile[o.value("file").toString()] = o;
    QCOMPARE(byFile["OK/m.png"].value("verdict").toString(), QStringLiteral("error"));
    QCOMPARE(byFile["OK/m.png"].value("error").toString(), QStringLiteral("crashed"));
    QCOMPARE(byFile["OK/n.png"].value("verdict").toString(), QStringLiteral("error"));
    QCOMPARE(byFile["OK/n.png"].value("error").toString(), QStringLiteral("timed out"));
    // The other images ran in new workers.
    QCOMPARE(byFile["OK/a.png"].value("verdict").toString(), QStringLiteral("OK"));
    QCOMPARE(byFile["x.png"].value("verdict").toString(), QStringLiteral("NG"));
    QCOMPARE(byFile["NG/c.png"].value("verdict").toString(), QStringLiteral("NG"));
    QCOMPARE(r.summary.value("error").toInt(), 2);
}

void TestValidateCli::shardsMergeToOneRun()
{
    const QStringList args{"--workspace", ws(), "--task", "level", "--images", dir->filePath("sets"), "--jobs", "2"};
    const Result whole = validate(args);
    QCOMPARE(whole.code, 1);
    QStringList files;
    for (int k = 0; k < 3; ++k) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RKHOST_ALGORITHM_PATH", RK_TESTLIBS_DIR);
        p.setProcessEnvironment(env);
        const QString file = dir->filePath(QStringLiteral("shard%1.jsonl").arg(k));
        p.setStandardOutputFile(file);
        p.start(RK_HOST_PROGRAM,
                QStringList{"validate"} + args + QStringList{"--shard", QStringLiteral("%1/3").arg(k)});
        QVERIFY(p.waitForFinished(kWaitMs));
        files << file;
    }
    const Result merged = validate(QStringList{"--merge"} + files);
    QCOMPARE(merged.code, whole.code);
    QCOMPARE(withoutTimes(merged.rows), withoutTimes(whole.rows));
    QCOMPARE(merged.summary, whole.summary);
    QCOMPARE(validate({"--merge", dir->filePath("none.jsonl")}).code, 2);
    writeText(dir->filePath("junk.jsonl"), "{\"x\": 1}\n");
    QCOMPARE(validate({"--merge", dir->filePath("junk.jsonl")}).code, 2);
}

void TestValidateCli::csvFile()
{
    const QString csv = dir->filePath("out.csv");
    const Result r =
        validate({"--workspace", ws(), "--task", "level", "--images", dir->filePath("sets/second"), "--csv", csv});
    QCOMPARE(r.code, 1);
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("file,label,verdict,level,ms"));
    QVERIFY2(lines[1].startsWith("NG/e.png,NG,OK,120,"), qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith("OK/d.png,OK,NG,50,"), qPrintable(lines[2]));
}

void TestValidateCli::windowPictureOptionNeedsAlgorithm()
{
    QProcess p;
    p.start(RK_HOST_PROGRAM, {"--workspace", ws(), "--task", "level", "--validate-folder", dir->filePath("sets")});
    QVERIFY(p.waitForFinished(kWaitMs));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(p.readAllStandardError().contains("--validate-folder needs --algorithm"));
}

QTEST_GUILESS_MAIN(TestValidateCli)
#include "test_validate_cli.moc"
