// SPDX-License-Identifier: Apache-2.0
#include "apps/runjobs.h"

#include "apps/workerpool.h"
#include "apps/workerside.h"
#include "host/workspace.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>

#include <cstdio>

namespace {

// The member of a worker's answer that ends the run: the message of a calibration image that
// cannot be read.
const char kFatalKey[] = "fatal";

QStringList workerArguments(const QString& workspaceDir, const rkhost::InspectionOptions& options)
{
    QStringList args{"run-worker", "--workspace", workspaceDir};
    if (!options.imageFile.isEmpty())
        args << "--image" << options.imageFile;
    if (!options.outputDir.isEmpty())
        args << "--output-dir" << options.outputDir;
    return args;
}

// The line of a task whose worker did not answer.
QJsonObject failedLine(const rkhost::InspectionTarget& target, const QString& failure)
{
    return QJsonObject{{"solution", target.solution},
                       {"solutionId", target.solutionId},
                       {"task", target.task},
                       {"taskId", target.taskId},
                       {"ok", false},
                       {"error", failure}};
}

} // namespace

bool runInspectionInWorkers(const QString& workspaceDir, const rkhost::InspectionOptions& options,
                            const QList<rkhost::InspectionTarget>& targets, int jobs, int timeoutMs,
                            QList<QJsonObject>* lines, QString* error)
{
    QList<QByteArray> requests;
    for (const rkhost::InspectionTarget& t : targets)
        requests.append(QByteArray::number(t.solutionId) + ' ' + QByteArray::number(t.taskId));
    WorkerPool pool(QCoreApplication::applicationFilePath(), workerArguments(workspaceDir, options), jobs, timeoutMs);
    const QVector<WorkerPool::Answer> answers = pool.run(requests);
    if (!pool.failure().isEmpty()) {
        *error = pool.failure();
        return false;
    }
    for (int i = 0; i < targets.size(); ++i) {
        const QJsonObject line = QJsonDocument::fromJson(answers[i].line).object();
        // A calibration image that cannot be read ends the run there, as in one process.
        if (line.contains(kFatalKey)) {
            *error = line.value(kFatalKey).toString();
            return false;
        }
        if (!answers[i].failure.isEmpty() || line.isEmpty())
            lines->append(failedLine(targets[i],
                                     answers[i].failure.isEmpty() ? QStringLiteral("no answer") : answers[i].failure));
        else
            lines->append(line);
    }
    return true;
}

int runInspectionWorker(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    if (!parseWorkerCommandLine(parser, app.arguments(), "run-worker", {"image", "output-dir"}))
        return 2;
    keepFreedMemory();
    QString error;
    // Only the images of the tasks this worker is given are read.
    auto ws = rkhost::Workspace::load(parser.value("workspace"), &error, rkhost::Workspace::defaultLibraryDirs(),
                                      rkhost::Workspace::Access::Read, rkhost::Workspace::Images::WhenNeeded);
    if (!ws) {
        fprintf(stderr, "designer-host run-worker: %s\n", qPrintable(error));
        return 1;
    }
    answerRequests([&](const QString& request) {
        const QStringList ids = request.split(' ');
        rkhost::InspectionOptions options;
        options.imageFile = parser.value("image");
        options.outputDir = parser.value("output-dir");
        options.solutionId = ids.value(0).toInt();
        options.taskId = ids.value(1).toInt();
        options.releaseAfterLine = true;
        QList<QJsonObject> runs;
        bool calibrationFault = false;
        const bool ran =
            options.solutionId > 0 && options.taskId > 0 &&
            rkhost::runInspection(
                *ws, options, [&runs](const QJsonObject& line) { runs.append(line); }, &error, &calibrationFault);
        if (calibrationFault)
            return QJsonObject{{kFatalKey, error}};
        if (ran && runs.size() == 1)
            return runs.first();
        return QJsonObject{{"solutionId", options.solutionId},
                           {"taskId", options.taskId},
                           {"ok", false},
                           {"error", error.isEmpty() ? QStringLiteral("no such task") : error}};
    });
    return 0;
}
