// SPDX-License-Identifier: Apache-2.0
// scripts/run-designer.sh, behind `make run`: the example is copied on first run only, a
// folder that is no workspace is left alone, and a missing display falls back to xvfb-run.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kTimeoutMs = 120000;

struct Result {
    // Stays -1, with out and err empty, when the script does not finish in time.
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the script from workingDir (the test's own by default) with the build folder as given.
Result runScript(const QString& runDir, const QStringList& extra, bool withDisplay,
                 const QString& workingDir = QString(), const QString& buildDir = QStringLiteral(RK_BUILD_DIR))
{
    QProcess p;
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    // Starts from the caller's environment so that bash and the tools it needs are still found
    // through PATH.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform opens no display, so DISPLAY below only has to be set and needs no
    // server behind it.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Overrides whatever value the calling shell may have exported.
    env.insert("FAKE_DESIGNER_MODE", "");
    if (withDisplay) {
        env.insert("DISPLAY", ":rk-test-unused");
    } else {
        // Both variables go, since a Wayland session would otherwise still count as a display.
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
    }
    p.setProcessEnvironment(env);
    // The build and run folders are positional and come first; the options in extra follow them.
    QStringList args{QStringLiteral(RK_SOURCE_DIR) + "/scripts/run-designer.sh", buildDir, runDir};
    args += extra;
    p.start("bash", args);
    Result r;
    if (!p.waitForFinished(kTimeoutMs)) {
        p.kill();
        // Waits for the killed process to end before p is destroyed.
        p.waitForFinished();
        return r;
    }
    // After a crash exitCode() means nothing, so a crash is reported as -1 and cannot pass for a
    // clean exit of 0.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Puts the fake designer in place of the real one and names the picture to write; the tests take
// that picture's existence as proof that the designer ran.
QStringList shotArgs(const QString& png)
{
    return {"--designer", QStringLiteral(RK_FAKE_DESIGNER), "--screenshot", png};
}

} // namespace

class TestRunScript : public QObject {
    Q_OBJECT
private slots:
    void copiesOnFirstRunOnly()
    {
        QTemporaryDir dir;
        const QString ws = dir.filePath("ws");
        Result r = runScript(ws, shotArgs(dir.filePath("a.png")), true);
        QVERIFY2(r.code == 0, r.err.constData());
        QVERIFY(r.err.contains("copied the example workspace"));
        QVERIFY(QFile::exists(ws + "/workspace.json"));
        QCOMPARE(QDir(ws + "/images").entryList({"2_1-*.bmp"}).size(), 1);
        QVERIFY(QFile::exists(dir.filePath("a.png")));
        // The designer's limits file starts as the example's limits.
        QFile example(ws + "/limits.example.json"), limits(ws + "/limits.json");
        QVERIFY(example.open(QIODevice::ReadOnly) && limits.open(QIODevice::ReadOnly));
        QCOMPARE(limits.readAll(), example.readAll());
        // A user's change survives the next run.
        QFile f(ws + "/workspace.json");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray json = f.readAll();
        f.close();
        json.replace("\"runSolution\": 2", "\"runSolution\": 1");
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json);
        f.close();
        r = runScript(ws, shotArgs(dir.filePath("b.png")), true);
        QVERIFY2(r.code == 0, r.err.constData());
        QVERIFY(!r.err.contains("copied"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), json);
    }

    // Run from anywhere with a relative build folder: the designer starts in the workspace
    // folder, so what it writes stays with the workspace and nothing lands where make ran.
    void designerStartsInTheWorkspace()
    {
        QTemporaryDir dir;
        const QString caller = dir.filePath("caller");
        QVERIFY(QDir().mkpath(caller));
        const QString ws = dir.filePath("ws");
        // The build folder is given relative to caller, for example ../../../src/build for
        // /src/build seen from /tmp/x/caller. It resolves only from there, so the script must make
        // use of it before the working folder changes.
        const Result r = runScript(ws, shotArgs(dir.filePath("e.png")), true, caller,
                                   QDir(caller).relativeFilePath(QStringLiteral(RK_BUILD_DIR)));
        QVERIFY2(r.code == 0, r.err.constData());
        // Taken after the run because canonicalFilePath() is empty for a folder that does not
        // exist. It resolves symbolic links in the temporary path, and the newline keeps a longer
        // path from matching.
        const QByteArray created = "created in " + QFileInfo(ws).canonicalFilePath().toUtf8() + "\n";
        QVERIFY2(r.out.contains(created), r.out.constData());
        QVERIFY(QDir(caller).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    void leavesAForeignFolderAlone()
    {
        QTemporaryDir dir;
        QFile other(dir.filePath("notes.txt"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("mine");
        other.close();
        const Result r = runScript(dir.path(), shotArgs(dir.filePath("c.png")), true);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("no workspace.json"), r.err.constData());
        // The screenshot was aimed at this same folder, so the exact list shows that neither the
        // example nor c.png was written.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"notes.txt"});
    }

    void headlessRunsUnderXvfb()
    {
        // Skipped rather than failed, because the fallback cannot work without the tool.
        if (QStandardPaths::findExecutable("xvfb-run").isEmpty())
            QSKIP("xvfb-run is not installed");
        QTemporaryDir dir;
        const Result r = runScript(dir.filePath("ws"), shotArgs(dir.filePath("d.png")), false);
        QVERIFY2(r.code == 0, r.err.constData());
        QVERIFY2(r.err.contains("running under xvfb-run"), r.err.constData());
        QVERIFY(QFile::exists(dir.filePath("d.png")));
    }
};

QTEST_MAIN(TestRunScript)
#include "test_run_script.moc"
