// SPDX-License-Identifier: Apache-2.0
// Workspaces at line scale: 10,000 tasks in one solution, loaded by the reference host and shown
// in the designer's solution tree, against the same 10,000 tasks split into 100 solutions of
// 100, so that what grows faster than the task count shows as a ratio. And the headless run of
// 64 tasks with their own 5 MP images in worker processes (`run --jobs`) against one process.

#include "host/cameras.h"
#include "host/designerhost.h"
#include "host/workspace.h"
#include "mainframe/mainframe.h"
#include "support/app.h"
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

#include <memory>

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

struct Workspaces {
    QTemporaryDir dir;
    QString oneSolution = dir.filePath("one");
    QString hundredSolutions = dir.filePath("hundred");
    QString runTasks = dir.filePath("run");

    Workspaces()
    {
        if (!writeWorkspace(oneSolution, 1) || !writeWorkspace(hundredSolutions, 100) || !writeRunWorkspace(runTasks))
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
    return ws;
}

} // namespace

int main(int argc, char** argv) { return rkbench::runWithApplication(argc, argv, registerWorkspacePairs); }
