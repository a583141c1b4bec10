// SPDX-License-Identifier: Apache-2.0
// designer-host as a user meets it: messages and exit codes for bad input, the designer
// loaded by name (a stand-in library here), screenshots, and the headless `run` output.
#include "host/workspace.h"
#include "support/roidata.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <sys/stat.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

using namespace rkhost;

namespace {

// Upper limit for one run of the program; runHost kills a process that takes longer.
constexpr int kTimeoutMs = 60000;

// What one run of the program left behind. The defaults stand for a run without a result: after a
// timeout the code stays -1, which matches no expected status, and both outputs stay empty.
struct Result {
    int code = -1;
    // Set for a timeout or a failed start as well as for an abnormal exit.
    bool crashed = false;
    QByteArray out;
    QByteArray err;
};

// Runs the program to its end and collects its status and output. Variables in extra are laid over
// the system environment; an empty workingDir leaves the process in the test's own directory.
Result runHost(const QStringList& args, const QProcessEnvironment& extra = QProcessEnvironment(),
               const QString& workingDir = QString())
{
    QProcess p;
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    // The environment given to a QProcess replaces the inherited one completely, so it starts from
    // the system's to keep paths the program may need.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the program create and grab windows on a machine without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Keeps a setting from the developer's shell out of the tests. It has to come before the loop
    // below, so that a test can still pass the variable through extra.
    env.remove("RKDESIGNER_LIBRARY");
    for (const QString& k : extra.keys())
        env.insert(k, extra.value(k));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(RK_HOST_PROGRAM), args);
    Result r;
    // Also false when the program could not be started, so a wrong program path shows up as
    // crashed too.
    if (!p.waitForFinished(kTimeoutMs)) {
        p.kill();
        // Waits for the killed process to be gone before the QProcess object is destroyed.
        p.waitForFinished();
        r.crashed = true;
        return r;
    }
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.code = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Walks the files of all subfolders in one loop and creates folders only as files need them, so
// empty folders are not copied. A file a/b.png under from ends up as a/b.png under to.
bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + "/" + QDir(from).relativeFilePath(src);
        // The folder must exist before the copy, as QFile::copy does not create it. The copy also
        // fails if the target file is already there, so the target should start empty.
        if (!QDir().mkpath(QFileInfo(dst).absolutePath()) || !QFile::copy(src, dst))
            return false;
    }
    return true;
}

// Parses output that holds one JSON object per line. A single line that is anything else empties
// the whole result, so stray text on standard output makes the callers' size and value checks
// fail.
QList<QJsonObject> jsonLines(const QByteArray& out)
{
    QList<QJsonObject> lines;
    for (const QByteArray& line : out.split('\n')) {
        // Output ending in a line break splits into one empty last piece: two lines give three
        // pieces.
        if (line.trimmed().isEmpty())
            continue;
        QJsonParseError e;
        const QJsonDocument d = QJsonDocument::fromJson(line, &e);
        if (e.error != QJsonParseError::NoError || !d.isObject())
            return {};
        lines.append(d.object());
    }
    return lines;
}

// Finds the first line of a task. For a missing task the object is empty and its values read as
// false, 0 or an empty string, so a check that expects "not ok" needs a check of the line count
// beside it.
QJsonObject lineOf(const QList<QJsonObject>& lines, const QString& task)
{
    for (const QJsonObject& o : lines)
        if (o.value("task").toString() == task)
            return o;
    return {};
}

} // namespace

class TestDesignerHostCli : public QObject {
    Q_OBJECT
private:
    // A scratch copy, because the designer is created with the workspace as its current directory
    // and anything it keeps there should not land in the source tree.
    QTemporaryDir examples;
    // A subfolder of the temporary directory; it exists only once initTestCase has copied the
    // example into it.
    QString example() const { return examples.filePath("ws"); }

private slots:
    void initTestCase() { QVERIFY(copyTree(QStringLiteral(RK_EXAMPLE_DIR), example())); }

    // Status 2 stands for a command line that is wrong in itself, such as an unknown option, a bad
    // value or a missing companion option. Status 1 stands for a well-formed command whose
    // workspace, designer, task, solution or image cannot be used. New rows should keep to this
    // split.
    void badInputGivesMessageAndStatus_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString ws = QStringLiteral(RK_EXAMPLE_DIR);
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << "frobnicate";
        QTest::newRow("bad language") << QStringList{"--workspace", ws, "--lang", "fr"} << 2 << "--lang";
        QTest::newRow("negative fps") << QStringList{"--workspace", ws, "--camera-fps", "-1"} << 2 << "--camera-fps";
        QTest::newRow("fps not a number") << QStringList{"--workspace", ws, "--camera-fps", "x"} << 2 << "--camera-fps";
        QTest::newRow("stray argument") << QStringList{"--workspace", ws, "extra"} << 2 << "extra";
        QTest::newRow("missing workspace") << QStringList{"--workspace", "/nonexistent/ws"} << 1 << "/nonexistent/ws";
        QTest::newRow("missing designer") << QStringList{"--workspace", ws, "--designer", "/nowhere/librkdesigner.so"}
                                          << 1 << "designer library not found: /nowhere/librkdesigner.so";
        // The file exists, so this row gets past the "not found" message and fails on the missing
        // entry point instead.
        QTest::newRow("not a designer") << QStringList{"--workspace", ws, "--designer", RK_HOSTLIB_FILE} << 1
                                        << "does not export RkDesignerNewInstance";
        // "800" lacks the height, while "0x600" in the next row has the right form but an empty
        // width; both count as usage errors.
        QTest::newRow("window size not a size")
            << QStringList{"--workspace", ws, "--window-size", "800"} << 2 << "--window-size";
        QTest::newRow("window size zero")
            << QStringList{"--workspace", ws, "--window-size", "0x600"} << 2 << "--window-size";
        QTest::newRow("algorithm without task")
            << QStringList{"--workspace", ws, "--algorithm", "a"} << 2 << "--algorithm needs --task";
        // Status 2 is expected here, so the missing option must be reported rather than the task
        // name "t".
        QTest::newRow("run without algorithm")
            << QStringList{"--workspace", ws, "--task", "t", "--run-algorithm"} << 2 << "need --algorithm";
        QTest::newRow("radial unlock without editor")
            << QStringList{"--workspace", ws, "--radial-unlock"} << 2 << "--radial-unlock needs --roi-editor";
        QTest::newRow("run without workspace") << QStringList{"run"} << 2 << "--workspace";
        QTest::newRow("run unknown task")
            << QStringList{"run", "--workspace", ws, "--task", "nosuch"} << 1 << "no task named \"nosuch\"";
        QTest::newRow("run unknown solution")
            << QStringList{"run", "--workspace", ws, "--solution", "99"} << 1 << "no solution \"99\"";
        QTest::newRow("run unreadable image")
            << QStringList{"run", "--workspace", ws, "--image", "/nowhere.png"} << 1 << "/nowhere.png";
        QTest::newRow("run bad option") << QStringList{"run", "--workspace", ws, "--bogus"} << 2 << "bogus";
        QTest::newRow("cameras stray argument") << QStringList{"cameras", "extra"} << 2 << "extra";
        QTest::newRow("cameras bad option") << QStringList{"cameras", "--bogus"} << 2 << "bogus";
    }
    void badInputGivesMessageAndStatus()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const Result r = runHost(args);
        // Checked before the code, so that a hang or a crash is reported as such and not as a
        // wrong status.
        QVERIFY(!r.crashed);
        QCOMPARE(r.code, code);
        QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
        // The C++ runtime prints "terminate called" for an uncaught exception, so such text fails
        // the row even if status and message match.
        QVERIFY(!r.err.contains("Segmentation") && !r.err.contains("terminate called"));
    }

    // Texts and the device list need no display: these run where no platform plug-in can start.
    void textsWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("help") << QStringList{"--help"} << "--workspace <DIR>";
        QTest::newRow("help, short") << QStringList{"-h"} << "--screenshot <FILE>";
        QTest::newRow("help after options") << QStringList{"--lang", "en", "--help"} << "--workspace <DIR>";
        QTest::newRow("version") << QStringList{"--version"}
                                 << QStringLiteral("designer-host %1 (Qt %2, SDK %3)\n")
                                        .arg(QStringLiteral(RK_PROJECT_VERSION))
                                        .arg(QT_VERSION_MAJOR)
                                        .arg(RKDESIGNER_SDK_VERSION);
        QTest::newRow("run help") << QStringList{"run", "--help"} << "--output-dir <DIR>";
        QTest::newRow("cameras help") << QStringList{"cameras", "--help"} << "cameras";
    }

    void textsWithoutADisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "RKDESIGNER_LIBRARY"})
            env.remove(QString::fromLatin1(name));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(RK_HOST_PROGRAM), args);
        QVERIFY(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, qPrintable(err));
        QVERIFY2(out.contains(expected), qPrintable(out));
    }

    void camerasWithoutADisplay()
    {
        // No backend folder: nothing is searched, and the (empty) list still comes without a display.
        QTemporaryDir noBackends;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        env.insert("RKHOST_CAMERA_BACKEND_DIR", noBackends.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(RK_HOST_PROGRAM), {"cameras"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    }

    void defaultDesignerLibraryIsNamedWhenMissing()
    {
        QProcessEnvironment env;
        // The variable names the library when --designer is not given. It gets through because
        // runHost removes the inherited value before it adds this one.
        env.insert("RKDESIGNER_LIBRARY", "/opt/none/librkdesigner.so");
        const Result r = runHost({"--workspace", example()}, env);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("/opt/none/librkdesigner.so"), r.err.constData());
    }

    // The designer is loaded while the workspace is read; a workspace that cannot be read is still
    // the one fault reported, whatever became of the designer, and no window is shown.
    void workspaceFaultComesBeforeTheDesigners_data()
    {
        // The two rows differ only in how loading the designer ends, which must not change what is
        // reported.
        QTest::addColumn<QString>("designer");
        QTest::newRow("designer missing too") << "/nowhere/librkdesigner.so";
        QTest::newRow("designer fine") << RK_FAKE_DESIGNER;
    }
    void workspaceFaultComesBeforeTheDesigners()
    {
        QFETCH(QString, designer);
        const Result r = runHost({"--workspace", "/nonexistent/ws", "--designer", designer, "--screenshot", "x.png"});
        QVERIFY(!r.crashed);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("/nonexistent/ws: workspace folder does not exist"), r.err.constData());
        // The workspace error has to stand alone: neither the designer's own failure nor a failed
        // change into the missing folder may be reported beside it.
        QVERIFY2(!r.err.contains("designer library") && !r.err.contains("current directory"), r.err.constData());
        // The fake designer prints its "solution" lines in ShowDesigner, so their absence shows
        // that it was not shown.
        QVERIFY2(!r.out.contains("solution "), r.out.constData());
    }

    void malformedWorkspaceNamesTheSpot()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("workspace.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The doubled comma stands on the fourth line of this text, which is where the 4 in the
        // expected "workspace.json:4:" comes from. Adding or removing a line break before it
        // changes that number.
        f.write("{\n  \"version\": 1,\n  \"solutions\": [\n    {\"id\": 1,, \"name\": \"x\"}\n  ]\n}\n");
        // Closing writes the buffered text to disk before another process reads the file.
        f.close();
        // Showing the designer and the headless run must both point to the same spot.
        for (const QStringList& args : {QStringList{"--workspace", dir.path(), "--designer", RK_FAKE_DESIGNER},
                                        QStringList{"run", "--workspace", dir.path()}}) {
            const Result r = runHost(args);
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains("workspace.json:4:"), r.err.constData());
        }
    }

    void showsTheDesignerAndTakesAScreenshot()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath("shot.png");
        const Result r = runHost({"--workspace", example(), "--designer", RK_FAKE_DESIGNER, "--screenshot", png});
        QVERIFY2(r.code == 0, r.err.constData());
        // The stand-in read both solutions through the host's interfaces, the second is the run solution.
        QVERIFY2(r.out.contains("solution 1 "), r.out.constData());
        QVERIFY2(r.out.contains("solution 2 ") && r.out.contains("tasks=6 run"), r.out.constData());
        const QImage shot(png);
        QVERIFY(!shot.isNull());
        QCOMPARE(shot.size(), QSize(480, 320));
#if QT_VERSION_MAJOR < 6
        // High-density scaling and pixmaps were on before the application was created (Qt 6 has
        // them always on and no attribute to set).
        QVERIFY2(r.out.contains("hidpi scaling=1 pixmaps=1"), r.out.constData());
#endif
    }

    void designerIsOfferedEveryRoiShape()
    {
        QTemporaryDir dir;
        const Result r = runHost(
            {"--workspace", example(), "--designer", RK_FAKE_DESIGNER, "--screenshot", dir.filePath("shot.png")});
        QVERIFY2(r.code == 0, r.err.constData());
        // The fake designer joins the list with commas and ends the line, so the line break in the
        // expected text makes an additional shape at the end fail too.
        QVERIFY2(r.out.contains("option roiShapes=rotatedRect,ring,polygon\n"), r.out.constData());
        // No --lang is passed here, so this is the language expected by default.
        QVERIFY2(r.out.contains("option language=zh\n"), r.out.constData());
    }

    // The designer is the workspace's writer: a second one is refused naming the first, unless
    // it only looks (--read-only); run needs no lock.
    void oneWriterPerWorkspace_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free: the designer writes") << false << QStringList() << 0 << "option readOnly=false";
        QTest::newRow("held: refused") << true << QStringList() << 1 << "workspace is open for writing by";
        QTest::newRow("held, read-only: opens") << true << QStringList{"--read-only"} << 0 << "option readOnly=true";
        QTest::newRow("free, read-only: no lock") << false << QStringList{"--read-only"} << 0 << "option readOnly=true";
    }
    void oneWriterPerWorkspace()
    {
        QFETCH(bool, locked);
        QFETCH(QStringList, extra);
        QFETCH(int, code);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(copyTree(example(), dir.path()));
        QString error;
        std::unique_ptr<Workspace> holder;
        if (locked) {
            holder = Workspace::load(dir.path(), &error, {}, Workspace::Access::Write);
            QVERIFY2(holder, qPrintable(error));
        }
        const Result r = runHost(QStringList{"--workspace", dir.path(), "--designer", RK_FAKE_DESIGNER, "--screenshot",
                                             dir.filePath("shot.png")} +
                                 extra);
        QCOMPARE(r.code, code);
        QVERIFY2((r.out + r.err).contains(expected.toUtf8()), (r.out + r.err).constData());
        if (locked && code != 0)
            QVERIFY2(r.err.contains(QByteArray("PID ") + QByteArray::number(QCoreApplication::applicationPid())),
                     r.err.constData());
        const Result run = runHost({"run", "--workspace", dir.path()});
        QVERIFY2(run.code == 0, run.err.constData());
        holder.reset();
        // Nothing keeps the workspace locked once the programs are gone.
        QVERIFY2(Workspace::load(dir.path(), &error, {}, Workspace::Access::Write), qPrintable(error));
    }

    void screenshotOfAResizedWindow()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath("shot.png");
        // FakeDesigner sets 480 x 320 itself inside ShowDesigner, so the requested size can only
        // hold if it is applied after that call.
        const Result r = runHost({"--workspace", example(), "--designer", RK_FAKE_DESIGNER, "--window-size", "300x200",
                                  "--screenshot", png});
        QVERIFY2(r.code == 0, r.err.constData());
        QCOMPARE(QImage(png).size(), QSize(300, 200));
    }

    // The rows for the real designer each get one step further before they fail: the task, the
    // algorithm, the parameter, the parameter's kind and finally the number of its ROIs.
    void scriptedStepsThatCannotBeDone_data()
    {
        QTest::addColumn<QString>("designer");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("message");
        const QString real = QStringLiteral(RK_DESIGNER_FILE);
        const QString algorithm = QStringLiteral("垫圈定位");
        // The fake window does contain a QTreeWidget, but one without an object name, and it must
        // not be taken for the solution tree.
        QTest::newRow("window without a tree")
            << QStringLiteral(RK_FAKE_DESIGNER) << QStringList{"--task", "x"} << "has no solution tree";
        QTest::newRow("unknown task") << real << QStringList{"--task", "nosuch"} << "no task named \"nosuch\"";
        QTest::newRow("unknown algorithm")
            << real << QStringList{"--task", "washer-centre", "--algorithm", "nosuch"} << "has no algorithm \"nosuch\"";
        QTest::newRow("unknown parameter")
            << real << QStringList{"--task", "washer-centre", "--algorithm", algorithm, "--roi-editor", "nosuch"}
            << "has no parameter \"nosuch\"";
        QTest::newRow("not a ROI parameter")
            << real << QStringList{"--task", "washer-centre", "--algorithm", algorithm, "--roi-editor", "minRadius"}
            << "\"minRadius\" is not a ROI parameter";
        // The parameter is a real ROI here, but it holds one shape and the radial unlock works on
        // two.
        QTest::newRow("one ROI is no pair")
            << real << QStringList{"--task",       "washer-centre", "--algorithm",    algorithm,
                                   "--roi-editor", "ROI",           "--radial-unlock"}
            << "holds 1 ROIs, not a pair";
    }
    void scriptedStepsThatCannotBeDone()
    {
        QFETCH(QString, designer);
        QFETCH(QStringList, steps);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const Result r = runHost(
            QStringList{"--workspace", example(), "--designer", designer, "--screenshot", dir.filePath("shot.png")} +
            steps);
        QVERIFY(!r.crashed);
        QCOMPARE(r.code, 1);
        QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
        // A failed step must not leave a picture behind that could pass for the requested one.
        QVERIFY(!QFile::exists(dir.filePath("shot.png")));
    }

    // An invalid size means that the picture's size is not checked. A minPixels of 0 does not mean
    // "no demand": it requires that the colour does not occur at all.
    void scriptedPictures_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("minPixels");
        // The run's overlay (a yellow search ring) in the output viewer.
        QTest::newRow("main window after a run")
            << QStringList{"--window-size",  "1024x700",    "--task",
                           "washer-centre",  "--algorithm", QStringLiteral("垫圈定位"),
                           "--run-algorithm"}
            << QSize(1024, 700) << QColor(Qt::yellow) << 100;
        // The blue line through the radial pair, across the image.
        QTest::newRow("ROI editor of a radial pair")
            << QStringList{"--task",       "bracket-width", "--algorithm",    QStringLiteral("支架宽度"),
                           "--roi-editor", "ROI",           "--radial-unlock"}
            << QSize() << QColor(Qt::blue) << 200;
        // The counterpart to the row above: the same editor without the unlock must show no pure
        // blue, which proves that the blue counted there comes from the line.
        QTest::newRow("ROI editor without the unlock")
            << QStringList{"--task", "bracket-width", "--algorithm", QStringLiteral("支架宽度"), "--roi-editor", "ROI"}
            << QSize() << QColor(Qt::blue) << 0;
    }
    void scriptedPictures()
    {
        QFETCH(QStringList, steps);
        QFETCH(QSize, size);
        QFETCH(QColor, colour);
        QFETCH(int, minPixels);
        QTemporaryDir dir;
        const QString png = dir.filePath("shot.png");
        const Result r =
            runHost(QStringList{"--workspace", example(), "--designer", RK_DESIGNER_FILE, "--screenshot", png} + steps);
        QVERIFY2(r.code == 0, r.err.constData());
        // In this format a pixel is one QRgb with full alpha, the same form colour.rgb() returns,
        // so the two can be compared directly.
        const QImage shot = QImage(png).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!shot.isNull());
        if (size.isValid())
            QCOMPARE(shot.size(), size);
        int count = 0;
        for (int y = 0; y < shot.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
            // Counts exact matches only. Pixels blended at the edge of a line do not count, which
            // is why the rows give a lower limit and not an exact number.
            count += int(std::count(line, line + shot.width(), colour.rgb()));
        }
        if (minPixels > 0)
            QVERIFY2(count >= minPixels, qPrintable(QString::number(count)));
        else
            QCOMPARE(count, 0);
    }

    // The designer is created with the workspace folder as the current directory (where it
    // keeps set.ini); paths on the command line stay relative to the caller's directory.
    void designerIsCreatedInTheWorkspaceFolder()
    {
        QTemporaryDir caller;
        QVERIFY(caller.isValid());
        const QDir from(caller.path());
        // All paths are relative to the caller's folder, where the process starts. They still have
        // to name the same files after the program has moved into the workspace folder.
        const Result r = runHost({"--workspace", from.relativeFilePath(example()), "--designer",
                                  from.relativeFilePath(RK_FAKE_DESIGNER), "--screenshot", "shot.png"},
                                 QProcessEnvironment(), caller.path());
        QVERIFY2(r.code == 0, r.err.constData());
        // The process reports its current directory with symbolic links resolved, so the expected
        // path is made canonical as well; a temporary folder may be reached through a link.
        const QByteArray created = "created in " + QFileInfo(example()).canonicalFilePath().toUtf8() + "\n";
        QVERIFY2(r.out.contains(created), r.out.constData());
        QVERIFY(QFile::exists(caller.filePath("shot.png")));
        // A screenshot path resolved after the change of directory would put the file here.
        QVERIFY(!QFile::exists(QDir(example()).filePath("shot.png")));
    }

    // The workspace is read while the program moves into the workspace folder: a relative entry
    // of RKHOST_ALGORITHM_PATH still means the caller's folder.
    void relativeAlgorithmFolderIsTheCallers()
    {
        QTemporaryDir caller;
        const QString ws = caller.filePath("ws");
        QVERIFY(copyTree(example(), ws));
        QFile json(QDir(ws).filePath("workspace.json"));
        QVERIFY(json.open(QIODevice::ReadOnly));
        // Points the workspace to a library name used only by this test, so that the program
        // cannot find it in its usual folders.
        const QByteArray text = json.readAll().replace("algorithms/circlefind.dll", "algorithms/mycircles.dll");
        json.close();
        QVERIFY(json.open(QIODevice::WriteOnly | QIODevice::Truncate));
        json.write(text);
        json.close();
        QVERIFY(QDir(caller.path()).mkpath("mine"));
        // The workspace asks for mycircles.dll and the file is called libmycircles.so: the host
        // has to turn the one name into the other before it searches.
        QVERIFY(QFile::copy(QStringLiteral(RK_ALGO_DIR "/libcirclefind.so"), caller.filePath("mine/libmycircles.so")));
        const QStringList args{"--workspace", "ws", "--designer", RK_FAKE_DESIGNER, "--screenshot", "shot.png"};

        // The run without the variable shows that the library is really out of reach; otherwise
        // the second run would prove nothing. A missing library is only reported on standard error
        // and the status stays 0.
        const Result unfound = runHost(args, QProcessEnvironment(), caller.path());
        QCOMPARE(unfound.code, 0);
        QVERIFY2(unfound.err.contains("mycircles"), unfound.err.constData());

        QProcessEnvironment env;
        // "mine" lies beside ws and not inside it, so the entry leads nowhere if it is resolved
        // after the move into the workspace folder.
        env.insert("RKHOST_ALGORITHM_PATH", "mine");
        const Result found = runHost(args, env, caller.path());
        QCOMPARE(found.code, 0);
        QVERIFY2(!found.err.contains("mycircles"), found.err.constData());
    }

    void designerOfAnotherBuildIsRefused_data()
    {
        QTest::addColumn<QString>("designer");
        QTest::addColumn<QString>("build");
        QTest::newRow("other Qt") << QStringLiteral(RK_FAKE_DESIGNER_OTHERQT)
                                  << QStringLiteral("built for Qt %1 with SDK version %2;")
                                         .arg(QT_VERSION_MAJOR == 5 ? 6 : 5)
                                         .arg(RKDESIGNER_SDK_VERSION);
        QTest::newRow("older SDK") << QStringLiteral(RK_FAKE_DESIGNER_OLDSDK)
                                   << QStringLiteral("built for Qt %1 with SDK version %2;")
                                          .arg(QT_VERSION_MAJOR)
                                          .arg(RKDESIGNER_SDK_VERSION - 1);
        // A library from before the handshake counts as Qt 5 with SDK version 1.
        QTest::newRow("no handshake") << QStringLiteral(RK_FAKE_DESIGNER_NOABI)
                                      << QStringLiteral("built for Qt 5 with SDK version 1;");
    }

    void designerOfAnotherBuildIsRefused()
    {
        QFETCH(QString, designer);
        QFETCH(QString, build);
        QTemporaryDir dir;
        const Result r =
            runHost({"--workspace", example(), "--designer", designer, "--screenshot", dir.filePath("shot.png")});
        QVERIFY(!r.crashed);
        QCOMPARE(r.code, 2);
        // One message naming the library and both builds; no instance was ever made.
        QStringList messages;
        for (const QString& line : QString::fromUtf8(r.err).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("designer-host:")))
                messages << line;
        QCOMPARE(messages.size(), 1);
        const QString err = messages.first();
        QVERIFY2(err.startsWith(QStringLiteral("designer-host: refusing the designer library %1 is ").arg(designer)),
                 qPrintable(err));
        QVERIFY2(err.contains(build), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("this host needs Qt %1 and SDK version %2 or later")
                                  .arg(QT_VERSION_MAJOR)
                                  .arg(RKDESIGNER_SDK_VERSION)),
                 qPrintable(err));
        QVERIFY2(!r.out.contains("created in"), r.out.constData());
        QVERIFY(!QFile::exists(dir.filePath("shot.png")));
    }

    void refusingDesignerIsAnError()
    {
        QProcessEnvironment env;
        env.insert("FAKE_DESIGNER_MODE", "refuse");
        // No --screenshot is given, so a host that ignored the refusal would have no reason to end
        // and would run into the timeout.
        const Result r = runHost({"--workspace", example(), "--designer", RK_FAKE_DESIGNER}, env);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("ShowDesigner returned false"), r.err.constData());
    }

    void closingTheWindowEndsTheProgram()
    {
        QProcessEnvironment env;
        env.insert("FAKE_DESIGNER_MODE", "close");
        // The fake designer closes its window after kCloseAfterMs. If the program did not end with
        // it, runHost would kill it after the timeout and set crashed.
        const Result r = runHost({"--workspace", example(), "--designer", RK_FAKE_DESIGNER, "--camera-fps", "10"}, env);
        QVERIFY(!r.crashed);
        QCOMPARE(r.code, 0);
    }

    void runPrintsOneLinePerTask()
    {
        QTemporaryDir out;
        // Neither --solution nor --task is given, so the run covers all tasks of the run solution,
        // which has id 2.
        const Result r = runHost({"run", "--workspace", example(), "--output-dir", out.path()});
        QVERIFY2(r.code == 0, r.err.constData());
        const QList<QJsonObject> lines = jsonLines(r.out);
        QCOMPARE(lines.size(), 6); // the run solution's tasks
        for (const QJsonObject& o : lines) {
            QCOMPARE(o.value("solutionId").toInt(), 2);
            QVERIFY(o.value("ok").toBool());
        }
        QCOMPARE(lineOf(lines, "TEMPLATE-board").value("outputs").toObject().value("count").toInt(), 15);
        QCOMPARE(lineOf(lines, "board-holes").value("outputs").toObject().value("count").toInt(), 9);
        const QJsonObject washer = lineOf(lines, "washer-centre").value("outputs").toObject();
        QVERIFY(washer.value("found").toBool());
        // Measured on an image, so a small deviation is allowed: 58 to 62 passes here, and 199.5
        // to 200.5 for the bracket's width below.
        QVERIFY(std::fabs(washer.value("radius").toDouble() - 60) <= 2);
        const QJsonObject bracket = lineOf(lines, "bracket-width").value("outputs").toObject();
        QVERIFY(bracket.value("pass").toBool());
        QVERIFY(std::fabs(bracket.value("width").toDouble() - 200) <= 0.5);
        const QString overlay = bracket.value("overlay").toObject().value("file").toString();
        // The file name from the output is opened as it stands. An image that cannot be read has
        // width 0, so a missing overlay fails as well.
        QVERIFY2(QImage(overlay).width() == 512, qPrintable(overlay));
    }

    // The tasks with a ring and a rotated rectangle count only what lies inside them; a circle
    // or an upright rectangle in their place takes in the washer's hole or the ground at the
    // bracket's corners.
    void newShapesDecideTheCount_data()
    {
        QTest::addColumn<QString>("task");
        QTest::addColumn<int>("type"); // of the shape that replaces the ROI; -1 keeps it
        QTest::addColumn<QList<float>>("values");
        QTest::addColumn<int>("count");
        QTest::newRow("ring on the washer's face") << "washer-face" << -1 << QList<float>{} << 3;
        // Centre (256, 192) and radius 112. The hole lies inside this circle and is counted as a
        // fourth spot beside the three on the face.
        QTest::newRow("circle on the washer, hole and all") << "washer-face" << 1 << QList<float>{256, 192, 112} << 4;
        QTest::newRow("rotated rectangle on the turned bracket") << "bracket-turned" << -1 << QList<float>{} << 3;
        // The three holes and the ground in each of the four corners.
        QTest::newRow("its upright bounding box") << "bracket-turned" << 0 << QList<float>{256, 192, 340, 220} << 7;
    }
    void newShapesDecideTheCount()
    {
        QFETCH(QString, task);
        QFETCH(int, type);
        QFETCH(QList<float>, values);
        QFETCH(int, count);
        QTemporaryDir dir;
        // A fresh copy for each row, because saveCalibration changes the workspace on disk.
        QVERIFY(copyTree(QStringLiteral(RK_EXAMPLE_DIR), dir.path()));
        if (type >= 0) {
            QString error;
            auto ws = Workspace::load(dir.path(), &error, {QStringLiteral(RK_ALGO_DIR)});
            QVERIFY2(ws, qPrintable(error));
            auto* algo = static_cast<HostAlgorithm*>(ws->solution(2)->FindTask(task)->GetSelectedAlgorithm());
            // This changes the value only in this process. The program started below reads the
            // workspace from disk, so the save has to come before runHost.
            algo->FindInputParam("ROI")->value = QVariant::fromValue(rktest::roiOf({{rktest::roiShape(type, values)}}));
            QVERIFY2(ws->saveCalibration({task}, &error), qPrintable(error));
        }
        const Result r = runHost({"run", "--workspace", dir.path(), "--task", task});
        QVERIFY2(r.code == 0, r.err.constData());
        // With no usable output value(0) gives an empty object, so the next check fails in an
        // orderly way instead of reading past the list.
        const QJsonObject line = jsonLines(r.out).value(0);
        QVERIFY2(line.value("ok").toBool(), qPrintable(line.value("error").toString()));
        QCOMPARE(line.value("outputs").toObject().value("count").toInt(), count);
    }

    // A ROI that does not fit its type fails the row instead of counting the whole image.
    void shapeThatDoesNotFitFailsTheRow_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<float>>("values");
        QTest::addColumn<QString>("reason");
        QTest::newRow("ring inner = outer")
            << 4 << QList<float>{256, 192, 60, 60} << "ROI 'ROI' shape 1: ring needs 0 <= inner < outer";
        QTest::newRow("odd polygon") << 5 << QList<float>{10, 10, 500, 10, 500, 380, 10}
                                     << "ROI 'ROI' shape 1: polygon needs an even number of values, has 7";
    }
    void shapeThatDoesNotFitFailsTheRow()
    {
        QFETCH(int, type);
        QFETCH(QList<float>, values);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(copyTree(QStringLiteral(RK_EXAMPLE_DIR), dir.path()));
        QString error;
        auto ws = Workspace::load(dir.path(), &error, {QStringLiteral(RK_ALGO_DIR)});
        QVERIFY2(ws, qPrintable(error));
        auto* algo = static_cast<HostAlgorithm*>(ws->solution(2)->FindTask("washer-face")->GetSelectedAlgorithm());
        algo->FindInputParam("ROI")->value = QVariant::fromValue(rktest::roiOf({{rktest::roiShape(type, values)}}));
        QVERIFY2(ws->saveCalibration({"washer-face"}, &error), qPrintable(error));
        const Result r = runHost({"run", "--workspace", dir.path(), "--task", "washer-face"});
        const QJsonObject line = jsonLines(r.out).value(0);
        QVERIFY2(!line.value("ok").toBool(), r.out.constData());
        QVERIFY2(line.value("error").toString().contains(reason), qPrintable(line.value("error").toString()));
    }

    void runOneTaskOfAnotherSolution()
    {
        // The solution is chosen by its name here. Both solutions have a task board-holes and both
        // count 9, so only the solutionId check below shows that the right one was run.
        const Result r = runHost(
            {"run", "--workspace", example(), "--solution", QStringLiteral("调试方案"), "--task", "board-holes"});
        QVERIFY2(r.code == 0, r.err.constData());
        const QList<QJsonObject> lines = jsonLines(r.out);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].value("solutionId").toInt(), 1);
        QCOMPARE(lines[0].value("outputs").toObject().value("count").toInt(), 9);
    }

    void runOnAGivenImage()
    {
        QTemporaryDir dir;
        // Rows come first: the image is 384 high and 512 wide, with a light ground of 200 and dark
        // spots of 40.
        cv::Mat img(384, 512, CV_8UC1, cv::Scalar(200));
        cv::circle(img, cv::Point(120, 130), 14, cv::Scalar(40), cv::FILLED); // inside the ROI
        cv::circle(img, cv::Point(450, 300), 14, cv::Scalar(40), cv::FILLED); // outside it
        const QString file = dir.filePath("part.png");
        QVERIFY(cv::imwrite(file.toStdString(), img));
        const Result r = runHost({"run", "--workspace", example(), "--task", "board-holes", "--image", file});
        QVERIFY2(r.code == 0, r.err.constData());
        const QList<QJsonObject> lines = jsonLines(r.out);
        QCOMPARE(lines.size(), 1);
        // The line has to name the image passed on the command line, which is used for this run in
        // place of the task's own.
        QCOMPARE(lines[0].value("image").toString(), file);
        // Two spots are drawn and one is expected, so the task's ROI still applies to an image
        // given from outside.
        QCOMPARE(lines[0].value("outputs").toObject().value("count").toInt(), 1);
        // The filled circle is symmetrical about its centre, so its centroid falls on whole
        // numbers and can be compared exactly.
        QCOMPARE(lines[0].value("outputs").toObject().value("centroid").toArray(), (QJsonArray{120, 130}));
    }

    // --image goes through the same safe open as the workspace's files: nothing to wait on.
    void runImageMustBeARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("folder") << "folder";
        QTest::newRow("device") << "device";
    }
    void runImageMustBeARegularFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = dir.filePath("image");
        if (kind == "fifo")
            QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else
            path = "/dev/zero";
        const Result r = runHost({"run", "--workspace", example(), "--task", "board-holes", "--image", path});
        QVERIFY2(!r.crashed, "the run did not end");
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("not a regular file"), r.err.constData());
        QVERIFY(r.out.isEmpty());
    }

    // An output image that cannot be written fails its task's line and the exit status; the
    // other tasks' lines stay as they are and no partial file takes the output's name.
    void failedOutputWriteFailsItsLine()
    {
        QTemporaryDir first, second;
        const Result good = runHost({"run", "--workspace", example(), "--output-dir", first.path()});
        QVERIFY2(good.code == 0, good.err.constData());
        const QString overlay = lineOf(jsonLines(good.out), "bracket-width")
                                    .value("outputs")
                                    .toObject()
                                    .value("overlay")
                                    .toObject()
                                    .value("file")
                                    .toString();
        QVERIFY(!overlay.isEmpty());
        const QString blocked = second.filePath(QFileInfo(overlay).fileName());
        QVERIFY(QDir().mkpath(blocked + "/in-the-way"));
        const Result r = runHost({"run", "--workspace", example(), "--output-dir", second.path()});
        QCOMPARE(r.code, 1);
        const QList<QJsonObject> lines = jsonLines(r.out);
        QCOMPARE(lines.size(), 6);
        for (const QJsonObject& o : lines) {
            const bool isBracket = o.value("task").toString() == "bracket-width";
            QCOMPARE(o.value("ok").toBool(), !isBracket);
            if (isBracket) {
                QVERIFY2(o.value("error").toString().contains("output overlay: " + blocked + ": cannot write"),
                         qPrintable(o.value("error").toString()));
                QVERIFY(!o.value("outputs").toObject().value("overlay").toObject().contains("file"));
            }
        }
        QVERIFY(QFileInfo(blocked).isDir());
        QVERIFY2(r.err.contains("bracket-width"), r.err.constData());
    }

    void configuredRoiTakesEffect()
    {
        // What the designer writes into the workspace is what `run` uses.
        QTemporaryDir dir;
        QVERIFY(copyTree(QStringLiteral(RK_EXAMPLE_DIR), dir.path()));
        QString error;
        auto ws = Workspace::load(dir.path(), &error, {QStringLiteral(RK_ALGO_DIR)});
        QVERIFY2(ws, qPrintable(error));
        auto* task = static_cast<HostTask*>(ws->solution(2)->FindTask("board-holes"));
        auto* algo = static_cast<HostAlgorithm*>(task->GetSelectedAlgorithm());
        // Covers x from 86 to 146 and y from 92 to 152. The count for this task drops from the
        // example's 9 to 1, so an ROI that was not saved or not read would be noticed.
        const RK_DETECTOR_ROI_DATA roi = rktest::circleRoi(116, 122, 30); // one hole only
        algo->FindInputParam("ROI")->value = QVariant::fromValue(roi);
        // Must be on disk before runHost starts the other process, which shares no memory with ws.
        QVERIFY2(ws->saveCalibration({"board-holes"}, &error), qPrintable(error));
        const Result r = runHost({"run", "--workspace", dir.path(), "--task", "board-holes"});
        QVERIFY2(r.code == 0, r.err.constData());
        QCOMPARE(jsonLines(r.out).value(0).value("outputs").toObject().value("count").toInt(), 1);
    }

    void runFailureIsReported()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("workspace.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A workspace that loads but whose two tasks cannot run: the first selects an algorithm
        // with a missing library, the second selects none.
        f.write(R"({"version": 1, "solutions": [{"id": 1, "name": "s", "tasks": [
            {"id": 1, "station": 1, "name": "nolib", "selectedAlgorithm": 1,
             "algorithms": [{"id": 1, "name": "x", "libraryPath": "missing.dll"}]},
            {"id": 2, "station": 1, "name": "nosel"}]}]})");
        f.close();
        const Result r = runHost({"run", "--workspace", dir.path()});
        // The workspace itself is readable, so the status 1 comes from the failed tasks.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("warning") && r.err.contains("missing"), r.err.constData());
        const QList<QJsonObject> lines = jsonLines(r.out);
        // Both tasks need their line, so the first failure must not stop the run. The count also
        // guards the next check, as lineOf returns an empty object for a missing task and its "ok"
        // would read as false too.
        QCOMPARE(lines.size(), 2);
        QVERIFY(!lineOf(lines, "nolib").value("ok").toBool());
        QVERIFY(lineOf(lines, "nosel").value("error").toString().contains("no selected algorithm"));
    }
};

QTEST_MAIN(TestDesignerHostCli)
#include "test_designerhost_cli.moc"
