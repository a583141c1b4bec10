// SPDX-License-Identifier: Apache-2.0
// Workspaces at line scale: 10,000 tasks in one solution, loaded by the reference host and shown
// in the designer's solution tree, against the same 10,000 tasks split into 100 solutions of
// 100, so that what grows faster than the task count shows as a ratio.

#include "host/cameras.h"
#include "host/designerhost.h"
#include "host/workspace.h"
#include "mainframe/mainframe.h"
#include "support/app.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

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

struct Workspaces {
    QTemporaryDir dir;
    QString oneSolution = dir.filePath("one");
    QString hundredSolutions = dir.filePath("hundred");

    Workspaces()
    {
        if (!writeWorkspace(oneSolution, 1) || !writeWorkspace(hundredSolutions, 100))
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
    return ws;
}

} // namespace

int main(int argc, char** argv) { return rkbench::runWithApplication(argc, argv, registerWorkspacePairs); }
