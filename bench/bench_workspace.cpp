// SPDX-License-Identifier: Apache-2.0
// Workspaces at line scale: 10,000 tasks in one solution, loaded by the reference host and shown
// in the designer's solution tree, against the same 10,000 tasks split into 100 solutions of
// 100, so that what grows faster than the task count shows as a ratio. And the headless run of
// 64 tasks with their own 5 MP images in worker processes (`run --jobs`) against one process.
// Against rk-run-bare, one thread that reads each image file and calls the library's C ABI:
//   run_host_20mp             `designer-host run` over 16 tasks with 20 MP images, wall time
//   workspace_10k_run_rss     its peak resident size over 10,000 tasks with 512 x 384 images
// and against rk-tree-bare, which reads workspace.json into a QTreeWidget and saves its picture:
//   workspace_10k_screenshot  `designer-host --screenshot` on those 10,000 tasks, wall time

#include "host/cameras.h"
#include "host/designerhost.h"
#include "host/workspace.h"
#include "mainframe/mainframe.h"
#include "support/app.h"
#include "support/childrun.h"
#include "support/frames.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kTasks = 10000;
constexpr int kStations = 4;

// A workspace of kTasks tasks without algorithms or images, in `solutions` solutions.
bool writeWorkspace(const QString& directory, int solutions)
{
    QDir().mkpath(directory);
    QJsonArray solutionArray;
    const int perSolution = kTasks / solutions;
    for (int s = 0; s < solutions; ++s) {
        QJsonArray tasks;
        for (int t = 0; t < perSolution; ++t) {
            const int n = s * perSolution + t;
            tasks.append(QJsonObject{{"id", t + 1},
                                     {"station", 1 + n % kStations},
                                     {"name", QStringLiteral("task-%1").arg(n, 5, 10, QLatin1Char('0'))}});
        }
        solutionArray.append(
            QJsonObject{{"id", s + 1}, {"name", QStringLiteral("line %1").arg(s + 1)}, {"tasks", tasks}});
    }
    const QJsonObject root{
        {"format", "rkdesigner-workspace"}, {"version", 1}, {"runSolution", 1}, {"solutions", solutionArray}};
    QFile file(directory + "/workspace.json");
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(root).toJson()) > 0;
}

// Loads a workspace and fills the solution tree of a window bound to it.
void loadAndFill(const QString& directory)
{
    QString error;
    std::unique_ptr<rkhost::Workspace> workspace = rkhost::Workspace::load(directory, &error, {});
    if (!workspace) {
        qFatal("bench workspace did not load: %s", qPrintable(error));
        return;
    }
    rkhost::CameraManager cameras;
    rkhost::DesignerHost host(workspace.get(), &cameras);
    CMainFrame window;
    window.BindHost(&host, nullptr);
    window.FillSolutionTree();
    benchmark::DoNotOptimize(window.findChild<QTreeWidget*>()->topLevelItemCount());
}

constexpr int kRunTasks = 64;
constexpr int kMaxJobs = 8;
constexpr int kRunWaitMs = 600000;

// 64 tasks of the example's hole counting, each on a 5 MP image of its own.
bool writeRunWorkspace(const QString& directory)
{
    QFile example(QStringLiteral(RK_SOURCE_DIR "/examples/workspace/workspace.json"));
    if (!example.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject exampleRoot = QJsonDocument::fromJson(example.readAll()).object();
    const QJsonArray algorithms =
        exampleRoot["solutions"].toArray()[0].toObject()["tasks"].toArray()[0].toObject()["algorithms"].toArray();
    QDir().mkpath(directory + "/images");
    QJsonArray tasks;
    for (int t = 1; t <= kRunTasks; ++t) {
        tasks.append(QJsonObject{{"id", t},
                                 {"station", 1},
                                 {"name", QStringLiteral("board-%1").arg(t)},
                                 {"selectedAlgorithm", algorithms[0].toObject()["id"]},
                                 {"algorithms", algorithms}});
        cv::Mat image = rkbench::noiseMat(rkbench::kFrame5mp, 1);
        cv::rectangle(image, cv::Rect(100 + t, 100, 600, 400), cv::Scalar(10), cv::FILLED);
        if (!cv::imwrite(QStringLiteral("%1/images/1_%2.bmp").arg(directory).arg(t).toStdString(), image))
            return false;
    }
    const QJsonObject root{{"format", "rkdesigner-workspace"},
                           {"version", 1},
                           {"runSolution", 1},
                           {"solutions", QJsonArray{QJsonObject{{"id", 1}, {"name", "line"}, {"tasks", tasks}}}}};
    QFile file(directory + "/workspace.json");
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(root).toJson()) > 0;
}

// Wall time of `designer-host run` on the workspace with that many jobs, in seconds.
double runSeconds(const QString& directory, int jobs)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    const double start = rkbench::nowSeconds();
    p.start(QStringLiteral(RK_HOST_PROGRAM), {"run", "--workspace", directory, "--jobs", QString::number(jobs)});
    if (!p.waitForFinished(kRunWaitMs) || p.exitCode() != 0)
        qFatal("designer-host run failed: %s", p.readAllStandardError().constData());
    return rkbench::nowSeconds() - start;
}

int benchJobs() { return std::min(QThread::idealThreadCount(), kMaxJobs); }

constexpr int kHostRunTasks = 16;
constexpr int kSmallWidth = 512;
constexpr int kSmallHeight = 384;
constexpr int kDisks = 12;
constexpr double kHostRunTarget = 1.2;
constexpr double kRunRssTarget = 3;
constexpr double kScreenshotTarget = 1.5;

// A grey board of bright disks on a dark ground, the disks placed by seed.
cv::Mat board(int width, int height, int seed)
{
    cv::Mat m(height, width, CV_8UC1, cv::Scalar(40));
    const int radius = std::max(4, width / 90);
    for (int i = 0; i < kDisks; ++i)
        cv::circle(m, cv::Point(width * (i + 1) / (kDisks + 1), height * (1 + (i + seed) % kDisks) / (kDisks + 2)),
                   radius, cv::Scalar(220), cv::FILLED);
    return m;
}

// A workspace of count tasks in one solution, each running the library with its declared inputs
// on an image file of its own (as the file names it), and images.txt listing those files for
// the bare loop.
bool writeLibraryWorkspace(const QString& directory, const QString& library, int count, int width, int height,
                           const QString& suffix)
{
    QDir().mkpath(directory + "/images");
    QJsonArray tasks;
    QByteArray list;
    for (int t = 1; t <= count; ++t) {
        const QString rel = QStringLiteral("images/1_%1%2").arg(t).arg(suffix);
        tasks.append(QJsonObject{
            {"id", t},
            {"station", 1 + t % kStations},
            {"name", QStringLiteral("task-%1").arg(t, 5, 10, QLatin1Char('0'))},
            {"selectedAlgorithm", 1},
            {"calibrationImage", rel},
            {"algorithms", QJsonArray{QJsonObject{{"id", 1}, {"name", "count"}, {"libraryPath", library + ".dll"}}}}});
        const QString file = QDir(directory).filePath(rel);
        if (!cv::imwrite(file.toStdString(), board(width, height, t)))
            return false;
        list += file.toLocal8Bit() + '\n';
    }
    const QJsonObject root{{"format", "rkdesigner-workspace"},
                           {"version", 1},
                           {"runSolution", 1},
                           {"solutions", QJsonArray{QJsonObject{{"id", 1}, {"name", "line"}, {"tasks", tasks}}}}};
    QFile file(directory + "/workspace.json");
    QFile images(directory + "/images.txt");
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(root).toJson()) > 0 &&
           images.open(QIODevice::WriteOnly) && images.write(list) == list.size();
}

QString program(const char* name) { return QCoreApplication::applicationDirPath() + "/" + name; }

// The sample libraries and the bench's own (found by designer-host through RKHOST_ALGORITHM_PATH).
QString algorithmsDir() { return QCoreApplication::applicationDirPath() + "/../lib/algorithms"; }
QString benchLibsDir() { return QCoreApplication::applicationDirPath() + "/../lib/benchlibs"; }

// `designer-host run` on a workspace and the bare loop over its images with the library file,
// as child processes.
QStringList hostRun(const QString& directory)
{
    return {QStringLiteral(RK_HOST_PROGRAM), "run", "--workspace", directory};
}
QStringList bareRun(const QString& directory, const QString& libraryFile)
{
    return {program("rk-run-bare"), libraryFile, directory + "/images.txt"};
}

// A child run that must succeed; its figures.
rkbench::ChildRun mustRun(const QStringList& command, bool readMemory)
{
    const rkbench::ChildRun run = rkbench::runChild(command, readMemory, true);
    if (run.exitCode != 0)
        qFatal("%s failed (exit status %d)", qPrintable(command.join(' ')), run.exitCode);
    return run;
}

struct Workspaces {
    QTemporaryDir dir;
    QString oneSolution = dir.filePath("one");
    QString hundredSolutions = dir.filePath("hundred");
    QString runTasks = dir.filePath("run");
    QString large = dir.filePath("large");
    QString many = dir.filePath("many");

    Workspaces()
    {
        if (!writeWorkspace(oneSolution, 1) || !writeWorkspace(hundredSolutions, 100) || !writeRunWorkspace(runTasks) ||
            !writeLibraryWorkspace(large, "meanoverlay", kHostRunTasks, rkbench::kFrame20mp.width,
                                   rkbench::kFrame20mp.height, ".bmp") ||
            !writeLibraryWorkspace(many, "blobcount", kTasks, kSmallWidth, kSmallHeight, ".png"))
            qFatal("bench workspaces could not be written");
    }
};

std::shared_ptr<void> registerWorkspacePairs()
{
    auto ws = std::make_shared<Workspaces>();
    rkbench::PairOptions options;
    options.iterations = 2;
    rkbench::registerPair("tasks_10k_one_solution", 1.3, {[ws] { loadAndFill(ws->oneSolution); }, {}},
                          {[ws] { loadAndFill(ws->hundredSolutions); }, {}}, options);
    // How many times faster N workers run the 64 tasks than one process (N = cores, at most 8).
    rkbench::registerReadingAtLeast("run_jobs_speedup", 0.7 * benchJobs(), [ws] {
        return runSeconds(ws->runTasks, 1) / runSeconds(ws->runTasks, benchJobs());
    });
    rkbench::PairOptions once;
    once.repetitions = 5;
    once.iterations = 1;
    // The light library makes the host's own work around each call (reading, copying,
    // converting) the larger part of the time; blobcount's own time would hide it.
    qputenv("RKHOST_ALGORITHM_PATH", benchLibsDir().toLocal8Bit());
    const QString light = benchLibsDir() + "/libmeanoverlay.so";
    rkbench::registerPair("run_host_20mp", kHostRunTarget, {[ws] { mustRun(hostRun(ws->large), false); }, {}},
                          {[ws, light] { mustRun(bareRun(ws->large, light), false); }, {}}, once);
    rkbench::registerReading("workspace_10k_run_rss", kRunRssTarget, [ws] {
        return mustRun(hostRun(ws->many), true).peakKb /
               mustRun(bareRun(ws->many, algorithmsDir() + "/libblobcount.so"), true).peakKb;
    });
    const QString shot = ws->dir.filePath("shot.png");
    rkbench::registerPair(
        "workspace_10k_screenshot", kScreenshotTarget,
        {[ws, shot] {
             mustRun({QStringLiteral(RK_HOST_PROGRAM), "--workspace", ws->many, "--read-only", "--screenshot", shot},
                     false);
         },
         {}},
        {[ws, shot] {
             mustRun({program("rk-tree-bare"), ws->many + "/workspace.json", shot}, false);
         },
         {}},
        once);
    return ws;
}

// With RK_BENCH_TASK_CURVE set, instead of the pairs: a table of workspaces of 10 to 10,000 tasks
// (each with its own 512 x 384 PNG and blobcount), medians of three child runs each: the load
// (`run` of one task), the peak memory of `run` over all tasks and `--screenshot`, each beside
// its bare program.
int printTaskCurve()
{
    constexpr int kRuns = 3;
    QTemporaryDir dir;
    qputenv("RKHOST_ALGORITHM_PATH", algorithmsDir().toLocal8Bit());
    const QString bare = algorithmsDir() + "/libblobcount.so";
    std::printf(
        "| tasks | load (run of one task), ms | run peak RSS, MB | bare loop, MB | ratio | screenshot, ms | bare "
        "tree, ms | ratio |\n|---|---|---|---|---|---|---|---|\n");
    for (int tasks : {10, 100, 1000, 10000}) {
        const QString ws = dir.filePath(QString::number(tasks));
        if (!writeLibraryWorkspace(ws, "blobcount", tasks, kSmallWidth, kSmallHeight, ".png"))
            return 1;
        const QString shot = dir.filePath("shot.png");
        std::vector<double> load, rss, bareRss, screenshot, bareTree;
        for (int i = 0; i < kRuns; ++i) {
            load.push_back(mustRun(hostRun(ws) + QStringList{"--task", "task-00001"}, false).seconds * 1000);
            rss.push_back(mustRun(hostRun(ws), true).peakKb / 1024);
            bareRss.push_back(mustRun(bareRun(ws, bare), true).peakKb / 1024);
            screenshot.push_back(
                mustRun({QStringLiteral(RK_HOST_PROGRAM), "--workspace", ws, "--read-only", "--screenshot", shot},
                        false)
                    .seconds *
                1000);
            bareTree.push_back(mustRun({program("rk-tree-bare"), ws + "/workspace.json", shot}, false).seconds * 1000);
        }
        const double r = rkbench::median(rss), b = rkbench::median(bareRss);
        const double s = rkbench::median(screenshot), t = rkbench::median(bareTree);
        std::printf("| %d | %.0f | %.1f | %.1f | %.2f | %.0f | %.0f | %.2f |\n", tasks, rkbench::median(load), r, b,
                    r / b, s, t, s / t);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("RK_BENCH_TASK_CURVE")) {
        QApplication app(argc, argv);
        return printTaskCurve();
    }
    return rkbench::runWithApplication(argc, argv, registerWorkspacePairs);
}
