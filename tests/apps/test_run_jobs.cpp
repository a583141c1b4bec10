// SPDX-License-Identifier: Apache-2.0
// `designer-host run --jobs N`: the same lines in the same order as one process, a library that
// crashes or hangs on a task's image marks that task and the others go on, bad arguments.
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
constexpr int kCrashLevel = 13; // the test library aborts on an image of this level
constexpr int kHangLevel = 14;  // and never returns on this one

struct Result {
    int code = -1;
    QList<QByteArray> lines;
    QByteArray err;
};

Result run(const QString& workspace, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("RKHOST_ALGORITHM_PATH", RK_TESTLIBS_DIR);
    p.setProcessEnvironment(env);
    p.start(RK_HOST_PROGRAM, QStringList{"run", "--workspace", workspace} + args);
    Result r;
    if (!p.waitForFinished(kWaitMs))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.err = p.readAllStandardError();
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            r.lines.append(line);
    return r;
}

// A workspace of one solution whose tasks run the pixel-level library on calibration images of
// the given grey levels.
void writeWorkspace(const QString& dir, const QList<int>& levels)
{
    QVERIFY(QDir().mkpath(dir + "/images"));
    QStringList tasks;
    for (int i = 0; i < levels.size(); ++i) {
        const int id = i + 1;
        tasks << QStringLiteral(R"({"id": %1, "name": "t%1", "station": 1, "imageFolder": "", "imageName": "",
 "selectedAlgorithm": 1, "algorithms": [{"id": 1, "name": "lvl", "libraryPath": "pixellevel.dll", "roiNumber": 0,
 "description": "", "inputs": [], "outputs": []}]})")
                     .arg(id);
        QVERIFY(cv::imwrite(QStringLiteral("%1/images/1_%2.bmp").arg(dir).arg(id).toStdString(),
                            cv::Mat(3, 4, CV_8UC1, cv::Scalar(levels[i]))));
    }
    QFile f(dir + "/workspace.json");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral(R"({"format": "rkdesigner-workspace", "version": 1, "cameras": [], "runSolution": 1,
 "solutions": [{"id": 1, "name": "s", "tasks": [%1]}]})")
                .arg(tasks.join(','))
                .toUtf8());
}

QJsonObject object(const QByteArray& line) { return QJsonDocument::fromJson(line).object(); }

} // namespace

class TestRunJobs : public QObject {
    Q_OBJECT
private slots:
    void jobsGiveTheSameLines_data();
    void jobsGiveTheSameLines();
    void crashingAndHangingTasks();
    void faultyImageEndsTheRunAtItsTask_data();
    void faultyImageEndsTheRunAtItsTask();
    void badArguments_data();
    void badArguments();

private:
    QTemporaryDir dir;
};

void TestRunJobs::jobsGiveTheSameLines_data()
{
    QTest::addColumn<int>("jobs");
    QTest::newRow("2 workers") << 2;
    QTest::newRow("more workers than tasks") << 12;
}

void TestRunJobs::jobsGiveTheSameLines()
{
    QFETCH(int, jobs);
    const QString ws = dir.filePath(QStringLiteral("same%1").arg(jobs));
    writeWorkspace(ws, {10, 200, 30, 40, 150, 60, 70});
    const Result one = run(ws, {});
    const Result many = run(ws, {"--jobs", QString::number(jobs)});
    QCOMPARE(one.code, 0);
    QCOMPARE(many.code, 0);
    QCOMPARE(one.lines.size(), 7);
    QCOMPARE(many.lines, one.lines);
    QCOMPARE(object(many.lines[1]).value("outputs").toObject().value("level").toDouble(), 200.0);
}

void TestRunJobs::crashingAndHangingTasks()
{
    const QString ws = dir.filePath("bad");
    writeWorkspace(ws, {10, kCrashLevel, 30, kHangLevel, 50});
    const Result r = run(ws, {"--jobs", "2", "--timeout", "3"});
    QCOMPARE(r.code, 1); // failed tasks make the run fail, as in one process
    QCOMPARE(r.lines.size(), 5);
    const QStringList expected{"", "crashed", "", "timed out", ""};
    for (int i = 0; i < 5; ++i) {
        const QJsonObject line = object(r.lines[i]);
        QCOMPARE(line.value("task").toString(), QStringLiteral("t%1").arg(i + 1));
        QCOMPARE(line.value("ok").toBool(), expected[i].isEmpty());
        QCOMPARE(line.value("error").toString(), expected[i]);
    }
    QCOMPARE(object(r.lines[4]).value("outputs").toObject().value("level").toDouble(), 50.0);
}

void TestRunJobs::faultyImageEndsTheRunAtItsTask_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<bool>("outside");
    QTest::addColumn<QByteArray>("fault");
    const QByteArray unreadable = "calibration image images/1_3.bmp cannot be read";
    const QByteArray outside = "calibration image ../elsewhere/1_3.bmp: refers outside the workspace";
    QTest::newRow("unreadable, one process") << 1 << false << unreadable;
    QTest::newRow("unreadable, 3 workers") << 3 << false << unreadable;
    QTest::newRow("outside, one process") << 1 << true << outside;
    QTest::newRow("outside, 3 workers") << 3 << true << outside;
}

// Each task's image is read (and its name checked inside the workspace) when the task runs: an
// image that cannot be read, or a readable one named outside the workspace, gives the message
// and status a load gives, after the lines of the tasks before it.
void TestRunJobs::faultyImageEndsTheRunAtItsTask()
{
    QFETCH(int, jobs);
    QFETCH(bool, outside);
    QFETCH(QByteArray, fault);
    const QString ws = dir.filePath(QStringLiteral("faulty-%1-%2/ws").arg(outside).arg(jobs));
    writeWorkspace(ws, {10, 20, 30, 40, 50});
    const Result intact = run(ws, {});
    QCOMPARE(intact.lines.size(), 5);
    if (outside) {
        QVERIFY(QDir().mkpath(ws + "/../elsewhere"));
        QVERIFY(QFile::copy(ws + "/images/1_3.bmp", ws + "/../elsewhere/1_3.bmp"));
        QFile json(ws + "/workspace.json");
        QVERIFY(json.open(QIODevice::ReadOnly));
        QByteArray text = json.readAll();
        json.close();
        text.replace("\"name\": \"t3\",", "\"name\": \"t3\", \"calibrationImage\": \"../elsewhere/1_3.bmp\",");
        QVERIFY(json.open(QIODevice::WriteOnly | QIODevice::Truncate));
        json.write(text);
        json.close();
    } else {
        QFile broken(ws + "/images/1_3.bmp");
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not an image at all");
        broken.close();
    }
    const Result r = run(ws, {"--jobs", QString::number(jobs)});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.lines, intact.lines.mid(0, 2));
    const QByteArray message = QDir(ws).filePath("workspace.json").toUtf8() + ": $.solutions[0].tasks[2]: " + fault;
    QVERIFY2(r.err.contains(message), r.err.constData());
}

void TestRunJobs::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no jobs") << QStringList{"--jobs", "0"};
    QTest::newRow("jobs not a number") << QStringList{"--jobs", "two"};
    QTest::newRow("timeout not positive") << QStringList{"--jobs", "2", "--timeout", "0"};
}

void TestRunJobs::badArguments()
{
    QFETCH(QStringList, args);
    const QString ws = dir.filePath("args");
    writeWorkspace(ws, {10});
    const Result r = run(ws, args);
    QCOMPARE(r.code, 2);
    QVERIFY(r.lines.isEmpty());
    // Selecting nothing fails as in one process, before any worker starts.
    const Result none = run(ws, {"--jobs", "2", "--task", "nothing"});
    QCOMPARE(none.code, 1);
    QVERIFY(none.err.contains("no task named"));
}

QTEST_GUILESS_MAIN(TestRunJobs)
#include "test_run_jobs.moc"
