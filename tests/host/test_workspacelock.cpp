// SPDX-License-Identifier: Apache-2.0
// One writer per workspace: the lock and its holder's message, stale locks, read-only
// workspaces, a workspace.json replaced by someone else, images/ linked outside, the files
// saves leave behind, and the files a workspace.json names.
#include "host/workspace.h"
#include "host/workspacelock.h"
#include "support/roidata.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <utime.h>

using namespace rkhost;

namespace {

cv::Mat pattern(int seed)
{
    cv::Mat m(16, 20, CV_8UC1);
    cv::RNG rng(uint64_t(seed) + 7);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A saved workspace in dir: one task "t" with a calibration image and a ROI over an image.
bool makeSaved(const QString& dir, int seed = 1)
{
    Workspace ws(dir, {});
    HostTask* t = ws.addSolution(0, "s")->addTask(0, 1, "t");
    auto* a = static_cast<HostAlgorithm*>(t->CreateAlgorithm(AlgorithmInfo(), true));
    a->AddInputParam(ParamInfo("ROI", ROI, QVariant::fromValue(rktest::roiOf({}, pattern(seed + 50)))), true);
    t->GetInfo()->workingImage = pattern(seed);
    QString error;
    return ws.saveCalibration({"t"}, &error);
}

// A PID no process has: the one of a process that ended.
qint64 deadPid()
{
    QProcess p;
    p.start(QStringLiteral("true"), QStringList());
    p.waitForFinished();
    return p.processId() ? p.processId() : 999999;
}

void setAge(const QString& path, int seconds)
{
    const time_t when = time(nullptr) - seconds;
    struct utimbuf times {
        when, when
    };
    QVERIFY(utime(QFile::encodeName(path).constData(), &times) == 0);
}

} // namespace

class TestWorkspaceLock : public QObject {
    Q_OBJECT
private slots:
    void secondWriterIsRefusedNamingTheHolder()
    {
        QTemporaryDir dir;
        QVERIFY(makeSaved(dir.path()));
        QString error;
        auto first = Workspace::load(dir.path(), &error, {}, Workspace::Access::Write);
        QVERIFY2(first, qPrintable(error));
        QVERIFY(first->holdsWriteLock());
        QVERIFY(!Workspace::load(dir.path(), &error, {}, Workspace::Access::Write));
        const QString holder = QStringLiteral("workspace is open for writing by %1, PID %2, since %3")
                                   .arg(QCoreApplication::applicationName())
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(QDateTime::currentDateTime().toString("HH:mm"));
        QVERIFY2(error.contains(holder) || error.contains(holder.left(holder.size() - 5)), qPrintable(error));
        // A reader needs no lock and a save through another object is refused the same way.
        auto reader = Workspace::load(dir.path(), &error, {});
        QVERIFY2(reader, qPrintable(error));
        const QByteArray before = readFile(reader->jsonPath());
        QVERIFY(!reader->save(&error));
        QVERIFY2(error.contains("workspace is open for writing by"), qPrintable(error));
        QCOMPARE(readFile(reader->jsonPath()), before);
        QVERIFY2(first->save(&error), qPrintable(error));
        first.reset(); // the writer is gone: the next one may open it
        QVERIFY2(Workspace::load(dir.path(), &error, {}, Workspace::Access::Write), qPrintable(error));
    }

    void lockOfAnotherProcess_data()
    {
        QTest::addColumn<bool>("alive");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("taken");
        QTest::newRow("gone process, this host: stale, taken over") << false << QSysInfo::machineHostName() << true;
        QTest::newRow("live process, this host: refused") << true << QSysInfo::machineHostName() << false;
        QTest::newRow("another host: refused") << false << QStringLiteral("elsewhere-7") << false;
    }
    void lockOfAnotherProcess()
    {
        QFETCH(bool, alive);
        QFETCH(QString, host);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        QVERIFY(makeSaved(dir.path()));
        QProcess live;
        qint64 pid = deadPid();
        QString app = QStringLiteral("designer-host");
        if (alive) {
            live.start(QStringLiteral("sleep"), {"30"});
            QVERIFY(live.waitForStarted());
            pid = live.processId();
            app = QStringLiteral("sleep");
        }
        const QString lockPath = QDir(dir.path()).filePath(WorkspaceLock::fileName());
        QVERIFY(writeFile(lockPath, QStringLiteral("%1\n%2\n%3\n").arg(pid).arg(app, host).toUtf8()));
        setAge(lockPath, 3600); // an old lock is not stale for its age alone
        QString error;
        auto ws = Workspace::load(dir.path(), &error, {}, Workspace::Access::Write);
        QCOMPARE(bool(ws), taken);
        if (!taken) {
            QVERIFY2(error.contains(QStringLiteral("workspace is open for writing by %1, PID %2").arg(app).arg(pid)),
                     qPrintable(error));
            QCOMPARE(error.contains("on " + host), host != QSysInfo::machineHostName());
            QVERIFY2(error.contains(QFileInfo(lockPath).lastModified().toString("HH:mm")), qPrintable(error));
        }
        if (alive) {
            live.kill();
            live.waitForFinished();
        }
    }

    void readOnlyWorkspaceSavesNothing()
    {
        QTemporaryDir dir;
        QVERIFY(makeSaved(dir.path()));
        QString error;
        auto ws = Workspace::load(dir.path(), &error, {});
        QVERIFY2(ws, qPrintable(error));
        ws->setReadOnly(true);
        const QByteArray before = readFile(ws->jsonPath());
        const QStringList images = QDir(dir.filePath("images")).entryList(QDir::Files);
        ws->solution(1)->FindTask("t")->GetInfo()->workingImage = pattern(9);
        QVERIFY(!ws->saveCalibration({"t"}, &error));
        QVERIFY2(error.contains("read-only"), qPrintable(error));
        QVERIFY(!ws->save(&error));
        QCOMPARE(readFile(ws->jsonPath()), before);
        QCOMPARE(QDir(dir.filePath("images")).entryList(QDir::Files), images);
        QVERIFY(!QFile::exists(QDir(dir.path()).filePath(WorkspaceLock::fileName())));
    }

    // A workspace.json that another program replaced after the load is not overwritten.
    void replacedJsonIsNotOverwritten()
    {
        QTemporaryDir dir;
        QVERIFY(makeSaved(dir.path()));
        QString error;
        auto ws = Workspace::load(dir.path(), &error, {});
        QVERIFY2(ws, qPrintable(error));
        auto other = Workspace::load(dir.path(), &error, {});
        other->solution(1)->GetInfo()->name = "changed elsewhere";
        QVERIFY2(other->save(&error), qPrintable(error));
        const QByteArray theirs = readFile(ws->jsonPath());
        QVERIFY(!ws->save(&error));
        QVERIFY2(error.contains("changed by another program"), qPrintable(error));
        QCOMPARE(readFile(ws->jsonPath()), theirs);
        QVERIFY2(other->save(&error), qPrintable(error)); // the one that wrote last goes on
    }

    // images/ as a link to a folder elsewhere: the save is refused and that folder untouched.
    void linkedImagesFolderIsRefused()
    {
        QTemporaryDir dir, elsewhere;
        QVERIFY(makeSaved(dir.path()));
        QString error;
        auto ws = Workspace::load(dir.path(), &error, {}, Workspace::Access::Write);
        QVERIFY2(ws, qPrintable(error));
        QVERIFY(QDir(dir.filePath("images")).removeRecursively());
        QVERIFY(writeFile(elsewhere.filePath("p-0123456789abcdef.png"), "someone's file"));
        QVERIFY(writeFile(elsewhere.filePath("1_1-0123456789abcdef.bmp"), "someone's picture"));
        QVERIFY(QFile::link(elsewhere.path(), dir.filePath("images")));
        const QByteArray before = readFile(ws->jsonPath());
        for (int round = 0; round < 3; ++round) {
            QVERIFY(!ws->save(&error));
            QVERIFY2(error.contains("refers outside the workspace"), qPrintable(error));
        }
        QCOMPARE(readFile(ws->jsonPath()), before);
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files),
                 QStringList({"1_1-0123456789abcdef.bmp", "p-0123456789abcdef.png"}));
    }

    // The writer's load removes what killed saves left: temporaries older than its lock.
    void writerRemovesStaleTemporaries_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("removed");
        QTest::newRow("json temporary") << "workspace.json.aB3dE9" << 60 << true;
        QTest::newRow("calibration temporary") << "images/1_1-0123456789abcdef.bmp.Qx81Lm" << 60 << true;
        QTest::newRow("old-style calibration temporary") << "images/1_1.bmp.Zz00Yy" << 60 << true;
        QTest::newRow("parameter image temporary") << "images/p-0123456789abcdef.png.k2k2k2" << 60 << true;
        QTest::newRow("temporary newer than the lock") << "images/p-0123456789abcdef.png.NEWNEW" << -60 << false;
        QTest::newRow("someone's notes") << "notes.txt.backup" << 60 << false;
        QTest::newRow("not a temporary name") << "images/p-0123456789abcdef.png.toolong" << 60 << false;
        QTest::newRow("user's file in images") << "images/mine.bmp.abcdef" << 60 << false;
    }
    void writerRemovesStaleTemporaries()
    {
        QFETCH(QString, file);
        QFETCH(int, ageSeconds);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        QVERIFY(makeSaved(dir.path()));
        const QString path = dir.filePath(file);
        QVERIFY(writeFile(path, "partial"));
        setAge(path, ageSeconds);
        QString error;
        QVERIFY2(Workspace::load(dir.path(), &error, {}), qPrintable(error));
        QVERIFY2(QFile::exists(path), "a reader removed a file");
        QVERIFY2(Workspace::load(dir.path(), &error, {}, Workspace::Access::Write), qPrintable(error));
        QCOMPARE(!QFile::exists(path), removed);
    }

    // A load reads the files workspace.json names, and no other.
    void loadReadsOnlyNamedFiles()
    {
        QTemporaryDir dir;
        QVERIFY(makeSaved(dir.path(), 3));
        // A whole, newer image of the same task that no workspace.json names (a save killed
        // before its commit) and an image under the name older workspaces used.
        QVERIFY(cv::imwrite(dir.filePath("images/1_1-ffffffffffffffff.bmp").toStdString(), pattern(4)));
        QVERIFY(cv::imwrite(dir.filePath("images/1_1.bmp").toStdString(), pattern(5)));
        QString error;
        auto ws = Workspace::load(dir.path(), &error, {});
        QVERIFY2(ws, qPrintable(error));
        const cv::Mat w = ws->solution(1)->FindTask("t")->GetInfo()->workingImage;
        QCOMPARE(cv::norm(w, pattern(3), cv::NORM_INF), 0.0);
        // Without the member (a workspace of an older host) the old name is read.
        QJsonObject root = QJsonDocument::fromJson(readFile(ws->jsonPath())).object();
        QVERIFY(
            root["solutions"].toArray()[0].toObject()["tasks"].toArray()[0].toObject().contains("calibrationImage"));
        QByteArray json = readFile(ws->jsonPath());
        json.replace(QByteArray("\"calibrationImage\": \"") + ws->solution(1)->task(1)->calibrationFileName().toUtf8() +
                         "\",",
                     "");
        QVERIFY(writeFile(ws->jsonPath(), json));
        auto old = Workspace::load(dir.path(), &error, {});
        QVERIFY2(old, qPrintable(error));
        QCOMPARE(cv::norm(old->solution(1)->FindTask("t")->GetInfo()->workingImage, pattern(5), cv::NORM_INF), 0.0);
    }

    // A named calibration image that is missing fails the load, naming it.
    void missingNamedCalibrationImageFails()
    {
        QTemporaryDir dir;
        QVERIFY(makeSaved(dir.path()));
        QString error;
        auto ws = Workspace::load(dir.path(), &error, {});
        const QString file = ws->solution(1)->task(1)->calibrationFileName();
        QVERIFY(QFile::remove(dir.filePath(file)));
        QVERIFY(!Workspace::load(dir.path(), &error, {}));
        QVERIFY2(error.contains(file) && error.contains("does not exist"), qPrintable(error));
    }

    // Files no workspace.json names go at the second save after they stopped being named.
    void unnamedFilesGoAfterTwoSaves()
    {
        QTemporaryDir dir;
        QVERIFY(makeSaved(dir.path()));
        QString error;
        auto ws = Workspace::load(dir.path(), &error, {}, Workspace::Access::Write);
        QVERIFY2(ws, qPrintable(error));
        const QString orphan = dir.filePath("images/1_1-eeeeeeeeeeeeeeee.bmp");
        QVERIFY(writeFile(orphan, "left by a killed save"));
        const QString first = ws->solution(1)->task(1)->calibrationFileName();
        ws->solution(1)->FindTask("t")->GetInfo()->workingImage = pattern(8);
        QVERIFY2(ws->saveCalibration({"t"}, &error), qPrintable(error));
        QVERIFY(!QFile::exists(orphan));             // named by neither json
        QVERIFY(QFile::exists(dir.filePath(first))); // named by the replaced json
        QVERIFY2(ws->save(&error), qPrintable(error));
        QVERIFY(!QFile::exists(dir.filePath(first)));
        QVERIFY(QFile::exists(dir.filePath(ws->solution(1)->task(1)->calibrationFileName())));
    }
};

QTEST_GUILESS_MAIN(TestWorkspaceLock)
#include "test_workspacelock.moc"
