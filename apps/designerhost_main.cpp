// SPDX-License-Identifier: Apache-2.0
// designer-host: opens a workspace, loads the designer plug-in by name as any third-party
// host would, and shows it; `designer-host run` inspects a workspace headlessly and
// `designer-host cameras` lists the cameras found.
#include "apps/designerscript.h"
#include "apps/loadeddesigner.h"
#include "apps/runjobs.h"
#include "apps/validatecommand.h"
#include "apps/workerside.h"
#include "host/camerabackend.h"
#include "host/cameras.h"
#include "host/designerhost.h"
#include "host/hostpaths.h"
#include "host/inspection.h"
#include "host/workspace.h"
#include <rkdesigner/rkdesigner.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocale>
#include <QSize>
#include <QTranslator>
#include <QWidget>

#include <cstdio>
#include <future>
#include <memory>

namespace {

constexpr int kExitFailure = 1;  // something went wrong while running
constexpr int kExitUsage = 2;    // the command line is wrong
constexpr int kExitMismatch = 2; // the designer library was built for another Qt or an older SDK
const char kProgram[] = "designer-host";
constexpr double kRunTimeoutSeconds = 300; // a task of `run --jobs` that takes longer is marked failed

void printError(const QString& text)
{
    fprintf(stderr, "%s: %s\n", kProgram, qPrintable(text));
    fflush(stderr);
}

QString defaultWorkspace() { return QDir::homePath() + "/.local/share/rkdesigner/workspace"; }

// An installed designer-host started without --workspace (from the menu entry) begins on a copy of
// the installed example workspace, made once when the default folder is absent or empty; the
// copy is the user's to edit. False only when a copy was due and failed.
bool seedDefaultWorkspace(const QString& dir)
{
    const QDir target(dir);
    if (target.exists() && !target.isEmpty())
        return true;
    const QString example =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/" RK_SHARE_NAME "/workspace");
    if (!QFileInfo::exists(example + "/workspace.json"))
        return true;
    QDirIterator it(example, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = target.filePath(QDir(example).relativeFilePath(from));
        if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !QFile::copy(from, to)) {
            printError(QStringLiteral("cannot copy the example workspace to %1").arg(dir));
            return false;
        }
    }
    printError(QStringLiteral("copied the example workspace to %1").arg(dir));
    return true;
}

QString defaultDesignerLibrary()
{
    const QByteArray env = qgetenv("RKDESIGNER_LIBRARY");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    // The plug-in sits beside the host library, in the build tree and in an installed tree alike.
    return QDir(rkhost::hostLibraryDirectory()).filePath(QStringLiteral(RK_PLUGIN_FILE_NAME));
}

// A loaded workspace with its warnings reported, or null with its error reported.
std::unique_ptr<rkhost::Workspace> reported(std::unique_ptr<rkhost::Workspace> ws, const QString& error)
{
    if (!ws) {
        printError(error);
        return nullptr;
    }
    for (const QString& w : ws->warnings())
        printError(QStringLiteral("warning: %1").arg(w));
    return ws;
}

std::unique_ptr<rkhost::Workspace> openWorkspace(const QString& dir, rkhost::Workspace::Images images)
{
    QString error;
    auto ws = rkhost::Workspace::load(dir, &error, rkhost::Workspace::defaultLibraryDirs(),
                                      rkhost::Workspace::Access::Read, images);
    return reported(std::move(ws), error);
}

// A workspace being read on a worker thread. Its folder and the library folders are made absolute
// here, on the main thread, before the current directory changes; and QCoreApplication fills its
// cache of the program's path (used for the library folders) unguarded.
class PendingWorkspace {
public:
    // Calibration images are read when the designer takes their task, not while the tree fills.
    PendingWorkspace(const QString& dir, rkhost::Workspace::Access access)
        : result(
              std::async(std::launch::async, [dir = QDir(dir).absolutePath(), folders = absoluteLibraryDirs(), access] {
                  Loaded loaded;
                  loaded.workspace = rkhost::Workspace::load(dir, &loaded.error, folders, access,
                                                             rkhost::Workspace::Images::WhenNeeded);
                  return loaded;
              }))
    {
    }

    // Waits for the workspace; reports its warnings, or its error and returns null.
    std::unique_ptr<rkhost::Workspace> take()
    {
        Loaded loaded = result.get();
        return reported(std::move(loaded.workspace), loaded.error);
    }

private:
    struct Loaded {
        std::unique_ptr<rkhost::Workspace> workspace;
        QString error;
    };

    static QStringList absoluteLibraryDirs()
    {
        QStringList dirs = rkhost::Workspace::defaultLibraryDirs();
        for (QString& d : dirs)
            d = QDir(d).absolutePath();
        return dirs;
    }

    std::future<Loaded> result;
};

// Adds --help and parses; returns the exit code when the program should end now (a wrong
// command line, or help printed with an optional extra text), or -1 to go on.
int parseCommandLine(QCommandLineParser& parser, const QCoreApplication& app, const char* helpExtra = nullptr)
{
    parser.addHelpOption();
    parser.addVersionOption();
    if (!parser.parse(app.arguments())) {
        printError(parser.errorText());
        return kExitUsage;
    }
    if (parser.isSet("help")) {
        fputs(qPrintable(parser.helpText()), stdout);
        if (helpExtra)
            fputs(helpExtra, stdout);
        return 0;
    }
    if (parser.isSet("version")) {
        printf("%s %s\n", qPrintable(app.applicationName()), qPrintable(app.applicationVersion()));
        return 0;
    }
    return -1;
}

// `run`: one JSON line per task run on stdout.
int runHeadless(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Runs the selected algorithm of each task and prints its outputs as JSON lines.");
    parser.addPositionalArgument("run", "headless inspection");
    parser.addOption({"workspace", "Workspace folder.", "DIR"});
    parser.addOption({"task", "Run only the task of this name.", "NAME"});
    parser.addOption({"solution", "Solution id or name (default: the run solution, else all).", "SOLUTION"});
    parser.addOption({"image", "Run on this image instead of each task's calibration image.", "FILE"});
    parser.addOption({"output-dir", "Write image outputs here as PNG files.", "DIR"});
    parser.addOption({"jobs", "Run the tasks in N worker processes (default 1: in this process).", "N"});
    parser.addOption(
        {"timeout", "With --jobs: seconds a task may take before it is marked failed (default 300).", "S"});
    if (const int exitCode = parseCommandLine(parser, app); exitCode >= 0)
        return exitCode;
    bool jobsOk = true;
    const int jobs = parser.isSet("jobs") ? parser.value("jobs").toInt(&jobsOk) : 1;
    bool timeoutOk = true;
    const double timeout = parser.isSet("timeout") ? parser.value("timeout").toDouble(&timeoutOk) : kRunTimeoutSeconds;
    if (!jobsOk || jobs < 1 || !timeoutOk || !(timeout > 0)) {
        printError(!jobsOk || jobs < 1 ? QStringLiteral("--jobs must be a whole number of at least 1")
                                       : QStringLiteral("--timeout must be a positive number of seconds"));
        return kExitUsage;
    }
    if (parser.positionalArguments() != QStringList{"run"}) {
        printError(QStringLiteral("unexpected arguments: %1").arg(parser.positionalArguments().mid(1).join(' ')));
        return kExitUsage;
    }
    if (!parser.isSet("workspace")) {
        printError("run needs --workspace DIR");
        return kExitUsage;
    }
    // Each task's calibration image is read when it runs and dropped after its line, so that a
    // run holds one task's images at a time however many tasks there are.
    auto ws = openWorkspace(parser.value("workspace"), rkhost::Workspace::Images::WhenNeeded);
    if (!ws)
        return kExitFailure;
    rkhost::InspectionOptions options;
    options.taskName = parser.value("task");
    options.solution = parser.value("solution");
    options.imageFile = parser.value("image");
    options.outputDir = parser.value("output-dir");
    options.releaseAfterLine = true;
    int failures = 0;
    auto printLine = [&failures](const QJsonObject& r) {
        fputs(QJsonDocument(r).toJson(QJsonDocument::Compact).constData(), stdout);
        fputc('\n', stdout);
        if (!r.value("ok").toBool()) {
            ++failures;
            printError(
                QStringLiteral("%1 / %2: %3")
                    .arg(r.value("solution").toString(), r.value("task").toString(), r.value("error").toString()));
        }
    };
    QString error;
    bool done = true;
    if (jobs > 1) {
        QList<rkhost::InspectionTarget> targets;
        if (!rkhost::inspectionTargets(*ws, options, &targets, &error)) {
            printError(error);
            return kExitFailure;
        }
        // The workers read the workspace themselves; this process needs none of its images.
        const QString dir = ws->directory();
        ws.reset();
        QList<QJsonObject> runs;
        done = runInspectionInWorkers(dir, options, targets, jobs, int(timeout * 1000), &runs, &error);
        for (const QJsonObject& r : runs)
            printLine(r);
    } else {
        // Task after task allocates buffers of the same sizes: keeping freed blocks spares the
        // page faults of fresh memory for each one, as in a worker.
        keepFreedMemory();
        done = rkhost::runInspection(*ws, options, printLine, &error);
    }
    fflush(stdout);
    if (!done) {
        printError(error);
        return kExitFailure;
    }
    return failures ? kExitFailure : 0;
}

// `cameras`: one line per GenICam device and per video device, tab-separated.
int listCameras(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Lists the GenICam devices (id, vendor, model, serial, protocol) and the video "
                                     "devices found, one per line.");
    parser.addPositionalArgument("cameras", "list cameras");
    if (const int exitCode = parseCommandLine(parser, app); exitCode >= 0)
        return exitCode;
    if (parser.positionalArguments() != QStringList{"cameras"}) {
        printError(QStringLiteral("unexpected arguments: %1").arg(parser.positionalArguments().mid(1).join(' ')));
        return kExitUsage;
    }
    QString error;
    if (rkhost::CameraBackend* genicam = rkhost::cameraBackend(QStringLiteral("genicam"), &error)) {
        for (const rkhost::CameraDevice& d : genicam->devices())
            fprintf(stdout, "genicam\t%s\t%s\t%s\t%s\t%s\n", qPrintable(d.id), qPrintable(d.vendor),
                    qPrintable(d.model), qPrintable(d.serial), qPrintable(d.protocol));
    } else {
        printError(QStringLiteral("warning: no GenICam devices listed: %1").arg(error));
    }
    const QDir dev(QStringLiteral("/dev"));
    for (const QString& name : dev.entryList({QStringLiteral("video*")}, QDir::System, QDir::Name)) {
        QFile label(QStringLiteral("/sys/class/video4linux/%1/name").arg(name));
        const QString description =
            label.open(QIODevice::ReadOnly) ? QString::fromUtf8(label.readAll()).trimmed() : QString();
        fprintf(stdout, "video\t%s\t%s\n", qPrintable(dev.filePath(name)), qPrintable(description));
    }
    fflush(stdout);
    return 0;
}

// The designer's language: the default locale is set before any other thread runs (Qt requires
// it), the English texts are loaded later. The designer's own texts are Chinese.
void setDesignerLocale(const QString& lang)
{
    QLocale::setDefault(lang == "zh" ? QLocale(QLocale::Chinese, QLocale::China)
                                     : QLocale(QLocale::English, QLocale::UnitedStates));
}

// Installs the designer's translation for lang; a warning text when none is found.
QString installTranslation(QApplication& app, const QString& lang, const QString& designerLibrary)
{
    if (lang == "zh")
        return QString();
    const QString libDir = QFileInfo(designerLibrary).absolutePath();
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList dirs{libDir + "/../translations", appDir + "/../translations", libDir + "/translations",
                           appDir + "/../share/" RK_SHARE_NAME "/translations"};
    auto* translator = new QTranslator(&app);
    for (const QString& d : dirs) {
        if (translator->load("rkdesigner_" + lang, d)) {
            app.installTranslator(translator);
            return QString();
        }
    }
    return QStringLiteral("warning: no translation rkdesigner_%1.qm found; texts stay Chinese").arg(lang);
}

// The scripted steps after start; an error text for options that do not fit together.
QString scriptOptions(const QCommandLineParser& parser, DesignerScriptOptions* script)
{
    script->task = parser.value("task");
    script->algorithm = parser.value("algorithm");
    script->runAlgorithm = parser.isSet("run-algorithm");
    script->roiParameter = parser.value("roi-editor");
    script->radialUnlock = parser.isSet("radial-unlock");
    script->validateFolder = parser.value("validate-folder");
    script->screenshotFile = parser.value("screenshot");
    if (parser.isSet("window-size")) {
        const QStringList parts = parser.value("window-size").split('x');
        const int width = parts.value(0).toInt();
        const int height = parts.value(1).toInt();
        if (parts.size() != 2 || width <= 0 || height <= 0)
            return QStringLiteral("--window-size must be WIDTHxHEIGHT, not \"%1\"").arg(parser.value("window-size"));
        script->windowSize = QSize(width, height);
    }
    if (!script->algorithm.isEmpty() && script->task.isEmpty())
        return "--algorithm needs --task";
    if ((script->runAlgorithm || !script->roiParameter.isEmpty()) && script->algorithm.isEmpty())
        return "--run-algorithm and --roi-editor need --algorithm";
    if (script->radialUnlock && script->roiParameter.isEmpty())
        return "--radial-unlock needs --roi-editor";
    if (!script->validateFolder.isEmpty() && script->algorithm.isEmpty())
        return "--validate-folder needs --algorithm";
    return QString();
}

// What the designer's command line asks for, paths made absolute.
struct DesignerOptions {
    QString workspaceDir;
    QString libraryFile;
    QString lang;
    double cameraFps = 0;
    bool readOnly = false;
    DesignerScriptOptions script;
};

// Parses the designer's command line; returns the exit code when the program should end now,
// or -1 to go on with options filled.
int designerOptions(const QCoreApplication& app, DesignerOptions* options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Opens a workspace in the RkDesigner plug-in.");
    parser.addOption({"workspace", QStringLiteral("Workspace folder (default %1).").arg(defaultWorkspace()), "DIR"});
    parser.addOption({"lang", "Language of the designer: zh or en.", "LANG", "zh"});
    parser.addOption({"camera-fps", "Stream camera frames at this rate (default 0: one frame per request).", "N", "0"});
    parser.addOption({"read-only", "Open the workspace without writing to it (no lock is taken; saving is disabled)."});
    parser.addOption({"screenshot", "Save the shown window as PNG and exit.", "FILE"});
    parser.addOption(
        {"designer", "Designer library to load (default " RK_PLUGIN_FILE_NAME " beside librkhost.so).", "FILE"});
    parser.addOption({"window-size", "Resize the designer's window to WIDTHxHEIGHT.", "SIZE"});
    parser.addOption({"task", "After start, click the first task of this name in the tree.", "NAME"});
    parser.addOption({"algorithm", "Then click this algorithm of the task.", "NAME"});
    parser.addOption({"run-algorithm", "Then run the algorithm."});
    parser.addOption({"roi-editor", "Then open the ROI editor of this input parameter.", "PARAM"});
    parser.addOption({"radial-unlock", "Then radially unlock the smaller ROI of the editor's pair."});
    parser.addOption({"validate-folder", "Then open 批量验证 and run it on the images of this folder.", "DIR"});
    const char* const runUsage =
        "\n  designer-host run --workspace DIR [--task NAME] [--image FILE]   headless inspection\n"
        "  designer-host cameras                                             list GenICam and video devices\n"
        "  designer-host validate --workspace DIR --task NAME --images DIR   validation on a labelled image set\n";
    if (const int exitCode = parseCommandLine(parser, app, runUsage); exitCode >= 0)
        return exitCode;
    if (!parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("unexpected arguments: %1").arg(parser.positionalArguments().join(' ')));
        return kExitUsage;
    }
    options->readOnly = parser.isSet("read-only");
    options->lang = parser.value("lang");
    if (options->lang != "zh" && options->lang != "en") {
        printError(QStringLiteral("--lang must be zh or en, not \"%1\"").arg(options->lang));
        return kExitUsage;
    }
    bool fpsOk = false;
    options->cameraFps = parser.value("camera-fps").toDouble(&fpsOk);
    if (!fpsOk || options->cameraFps < 0) {
        printError(QStringLiteral("--camera-fps must be a number >= 0, not \"%1\"").arg(parser.value("camera-fps")));
        return kExitUsage;
    }
    if (const QString error = scriptOptions(parser, &options->script); !error.isEmpty()) {
        printError(error);
        return kExitUsage;
    }
    // Paths on the command line are the caller's, taken before the current directory changes.
    options->libraryFile =
        QFileInfo(parser.isSet("designer") ? parser.value("designer") : defaultDesignerLibrary()).absoluteFilePath();
    if (!options->script.screenshotFile.isEmpty())
        options->script.screenshotFile = QFileInfo(options->script.screenshotFile).absoluteFilePath();
    if (!options->script.validateFolder.isEmpty())
        options->script.validateFolder = QFileInfo(options->script.validateFolder).absoluteFilePath();
    options->workspaceDir = parser.isSet("workspace") ? parser.value("workspace") : defaultWorkspace();
    if (!parser.isSet("workspace") && !seedDefaultWorkspace(options->workspaceDir))
        return kExitFailure;
    return -1;
}

// Runs the event loop with the scripted walk when one is asked for; the walk ends the loop
// once its screenshot is saved or a step fails. Returns the exit status.
int runScripted(QApplication& app, const DesignerScriptOptions& script)
{
    int status = 0;
    DesignerScript walk(script);
    QObject::connect(&walk, &DesignerScript::finished, &app, [&](bool ok, const QString& error) {
        if (!ok) {
            printError(error);
            status = kExitFailure;
            app.exit(status);
        } else if (!script.screenshotFile.isEmpty()) {
            app.exit(status);
        }
    });
    if (DesignerScript::needed(script))
        walk.start();
    app.exec();
    return status;
}

void printCameraCounts(rkhost::CameraManager& cameras, const QList<int>& stations)
{
    for (int station : stations) {
        const rkhost::HostCamera* camera = cameras.camera(station);
        if (!camera || camera->simulated())
            continue;
        const rkhost::FrameCounts c = camera->counts();
        printError(QStringLiteral("%1: %2 frames delivered, %3 dropped, %4 incomplete, %5 lost")
                       .arg(camera->description())
                       .arg(c.delivered)
                       .arg(c.dropped)
                       .arg(c.incomplete)
                       .arg(c.lost));
    }
}

// Whether the command line only asks for the help or the version text, which need no display.
bool onlyAsksForText(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char* flag : {"-h", "--help", "-?", "-v", "--version"})
            if (qstrcmp(argv[i], flag) == 0)
                return true;
    return false;
}

int runDesigner(int argc, char** argv)
{
    if (onlyAsksForText(argc, argv)) {
        QCoreApplication textOnly(argc, argv);
        DesignerOptions options;
        if (const int exitCode = designerOptions(textOnly, &options); exitCode >= 0)
            return exitCode;
    }
    // Sharp on high-density screens: layouts in device-independent pixels, icons at the screen's
    // ratio (always so with Qt 6).
#if QT_VERSION_MAJOR < 6
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#endif
    QApplication app(argc, argv);
    DesignerOptions options;
    if (const int exitCode = designerOptions(app, &options); exitCode >= 0)
        return exitCode;

    // The workspace is read on a worker thread while this thread loads the designer and builds its
    // window, which needs nothing of it; they meet before the designer is bound to the host. What
    // fails is reported in the order of the steps: workspace, current directory, designer.
    setDesignerLocale(options.lang);
    const QString workspaceDir = QDir(options.workspaceDir).absolutePath();
    // The designer is the workspace's one writer unless it is asked to only look.
    PendingWorkspace pending(workspaceDir,
                             options.readOnly ? rkhost::Workspace::Access::Read : rkhost::Workspace::Access::Write);
    // The designer keeps its settings (set.ini) in the current directory: the workspace's.
    const bool inWorkspace = QDir::setCurrent(workspaceDir);
    rkhost::DesignerHost host(nullptr, nullptr); // given its services once they exist
    LoadedDesigner loaded;
    QString designerError;
    QString translationWarning;
    bool designerMade = loaded.load(options.libraryFile, &designerError);
    if (designerMade) {
        translationWarning = installTranslation(app, options.lang, options.libraryFile);
        designerMade = loaded.create(&host, &designerError);
    }

    auto ws = pending.take();
    if (!ws)
        return kExitFailure;
    ws->setReadOnly(options.readOnly);
    // A calibration image that cannot be read is reported when its task is taken, with the
    // message a load gives, and the session ends with the load's failure status.
    bool imageFault = false;
    ws->setImageFaultHandler([&imageFault](const QString& message) {
        printError(message);
        imageFault = true;
    });
    if (!inWorkspace) {
        printError(QStringLiteral("cannot make %1 the current directory").arg(ws->directory()));
        return kExitFailure;
    }
    if (!translationWarning.isEmpty())
        printError(translationWarning);
    if (!designerMade) {
        printError(designerError);
        return loaded.refused() ? kExitMismatch : kExitFailure;
    }

    rkhost::CameraOptions cameraOptions;
    cameraOptions.framesPerSecond = options.cameraFps;
    cameraOptions.folders = ws->cameraFolders();
    cameraOptions.genicam = ws->genicamCameras();
    cameraOptions.warn = [](const QString& text) {
        printError(QStringLiteral("warning: %1").arg(text));
    };
    rkhost::CameraManager cameras(cameraOptions);
    // GenICam cameras open now: their warnings come at start, and the first "拍摄" does not wait.
    for (int station : cameraOptions.genicam.keys())
        cameras.camera(station);
    host.setServices(ws.get(), &cameras);

    IDetectorUI* designer = loaded.designer();
    designer->Init();
    // This host's workspace and algorithms know every ROI shape, so the designer may offer them.
    designer->SetOptions(QVariantMap{{"language", options.lang},
                                     {"workspace", ws->directory()},
                                     {"roiShapes", QStringList{"rotatedRect", "ring", "polygon"}},
                                     {"readOnly", options.readOnly}});
    int status = 0;
    if (!designer->ShowDesigner()) {
        printError("the designer could not bind to the host or fill its window (ShowDesigner returned false)");
        status = kExitFailure;
    } else {
        status = runScripted(app, options.script);
    }
    // No frame may reach the designer once it is gone.
    cameras.shutdown();
    printCameraCounts(cameras, cameraOptions.genicam.keys());
    loaded.close();
    ws->setImageFaultHandler({});
    return imageFault && status == 0 ? kExitFailure : status;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("designer-host"));
    // The version, the Qt it was built with and the SDK version of the designer it takes.
    QCoreApplication::setApplicationVersion(
        QStringLiteral(RK_VERSION " (Qt %1, SDK %2)").arg(QT_VERSION_MAJOR).arg(RKDESIGNER_SDK_VERSION));
    if (argc > 1 && QByteArray(argv[1]) == "run")
        return runHeadless(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "cameras")
        return listCameras(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "validate")
        return runValidate(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "run-worker")
        return runInspectionWorker(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "validate-worker")
        return runValidateWorker(argc, argv);
    return runDesigner(argc, argv);
}
