// SPDX-License-Identifier: Apache-2.0
#include "apps/validatecommand.h"

#include "apps/workerpool.h"
#include "apps/workerside.h"
#include "host/hostobjects.h"
#include "host/workspace.h"
#include "imagefiles/imagefiles.h"
#include "verdict/csv.h"
#include "verdict/imageset.h"
#include "verdict/limitsfile.h"
#include "verdict/validation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QThread>

#include <opencv2/imgcodecs.hpp>

#include <cstdio>

namespace {

constexpr int kExitAgrees = 0;
constexpr int kExitDisagrees = 1;
constexpr int kExitError = 2;
constexpr int kDefaultTimeoutMs = 30000;
constexpr double kNsPerMs = 1e6;

void printError(const QString& text)
{
    fprintf(stderr, "designer-host validate: %s\n", qPrintable(text));
    fflush(stderr);
}

void printLine(const QJsonObject& o)
{
    fputs(QJsonDocument(o).toJson(QJsonDocument::Compact).constData(), stdout);
    fputc('\n', stdout);
}

struct Target {
    rkhost::HostTask* task = nullptr;
    rkhost::HostAlgorithm* algorithm = nullptr;
};

// The first task of that name and its algorithm (the given id, else the selected one).
Target findTarget(rkhost::Workspace& ws, const QString& taskName, const QString& algorithmId, QString* error)
{
    Target t;
    for (rkhost::HostSolution* s : ws.solutions())
        for (rkhost::HostTask* task : s->tasks())
            if (!t.task && task->GetInfo()->name == taskName)
                t.task = task;
    if (!t.task) {
        *error = QStringLiteral("no task named \"%1\"").arg(taskName);
        return {};
    }
    if (algorithmId.isEmpty()) {
        t.algorithm = static_cast<rkhost::HostAlgorithm*>(t.task->GetSelectedAlgorithm());
        if (!t.algorithm)
            *error = QStringLiteral("task \"%1\" has no selected algorithm; name one with --algorithm").arg(taskName);
        return t;
    }
    bool isNumber = false;
    const int id = algorithmId.toInt(&isNumber);
    t.algorithm = isNumber ? static_cast<rkhost::HostAlgorithm*>(t.task->GetAlgorithm(id)) : nullptr;
    if (!t.algorithm)
        *error = QStringLiteral("task \"%1\" has no algorithm %2").arg(taskName, algorithmId);
    return t;
}

// The value of an output as the verdict and the table use it; null for types they do not show.
QJsonValue outputValue(const ParamInfo& p)
{
    switch (p.type) {
    case INT:
        return p.value.toInt();
    case DOUBLE:
        return p.value.toDouble();
    case BOOLEAN:
        return p.value.toBool();
    case STRING:
        return p.value.toString();
    default:
        return QJsonValue::Undefined;
    }
}

QString valueText(int type, const QJsonValue& v)
{
    switch (type) {
    case INT:
        return QString::number(v.toInt());
    case DOUBLE:
        return QString::number(v.toDouble(), 'g', 6);
    case BOOLEAN:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return v.toString();
    }
}

// A worker's answer turned into a row: the values and the verdict by the limits.
rk::ValidationRow rowOf(const rk::SetImage& image, const WorkerPool::Answer& answer, const rk::AlgorithmLimits& limits)
{
    rk::ValidationRow row;
    row.file = image.relativePath;
    row.label = image.label;
    if (!answer.failure.isEmpty()) {
        row.verdict = rk::Verdict::Error;
        row.error = answer.failure;
        return row;
    }
    const QJsonObject o = QJsonDocument::fromJson(answer.line).object();
    row.ms = o.value("ms").toDouble();
    const bool ok = o.value("ok").toBool();
    QList<rk::JudgedOutput> outputs;
    for (const QJsonValue& v : o.value("outputs").toArray()) {
        const QJsonObject out = v.toObject();
        const int type = out.value("type").toInt();
        row.outputNames.append(out.value("name").toString());
        row.values.append(valueText(type, out.value("value")));
        outputs.append({out.value("name").toString(), type, out.value("value").toVariant()});
    }
    const rk::Judgement j = rk::judgeRun(ok, outputs, limits);
    row.verdict = j.verdict;
    row.failedLimit = j.failedLimit;
    if (!ok)
        row.error = o.value("error").toString();
    return row;
}

QStringList outputColumns(const QList<rk::ValidationRow>& rows)
{
    QStringList names;
    for (const rk::ValidationRow& row : rows)
        for (const QString& name : row.outputNames)
            if (!names.contains(name))
                names.append(name);
    return names;
}

// Prints the summary line and gives the exit code of the rows.
int finish(const QList<rk::ValidationRow>& rows, const QString& csvFile)
{
    const rk::ValidationCounts counts = rk::countRows(rows);
    QJsonObject summary = rk::summaryJson(counts);
    summary["text"] = rk::summaryText(counts);
    printLine(summary);
    fflush(stdout);
    if (!csvFile.isEmpty()) {
        QSaveFile csv(csvFile);
        if (!csv.open(QIODevice::WriteOnly) || csv.write(rk::validationCsv(outputColumns(rows), rows)) < 0 ||
            !csv.commit()) {
            printError(QStringLiteral("%1: cannot write").arg(csvFile));
            return kExitError;
        }
    }
    return counts.disagree == 0 ? kExitAgrees : kExitDisagrees;
}

int mergeRuns(const QStringList& files, const QString& csvFile)
{
    if (files.isEmpty()) {
        printError("--merge needs the files of the runs");
        return kExitError;
    }
    QList<rk::ValidationRow> rows;
    for (const QString& name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            printError(QStringLiteral("%1: %2").arg(name, file.errorString()));
            return kExitError;
        }
        int lineNumber = 0;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            ++lineNumber;
            if (line.isEmpty())
                continue;
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.value("summary").toBool())
                continue;
            const std::optional<rk::ValidationRow> row = rk::rowFromJson(o);
            if (!row) {
                printError(QStringLiteral("%1:%2: not a line of a validation run").arg(name).arg(lineNumber));
                return kExitError;
            }
            printLine(rk::rowJson(*row));
            rows.append(*row);
        }
    }
    return finish(rows, csvFile);
}

} // namespace

int runValidate(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Runs a task's algorithm on a labelled image set (folders OK/good/pass and NG/bad/fail/defect) and prints one "
        "JSON line per image and a summary. Exit 0: every labelled image agrees with its label; 1: one does not; "
        "2: an error.");
    parser.addPositionalArgument("validate", "validation on an image set");
    parser.addOption({"workspace", "Workspace folder.", "DIR"});
    parser.addOption({"task", "The task of this name.", "NAME"});
    parser.addOption({"algorithm", "Algorithm id (default: the task's selected algorithm).", "ID"});
    parser.addOption({"images", "Folder of the image set (searched recursively).", "DIR"});
    parser.addOption({"limits", "Limits file (default: limits.json of the workspace).", "FILE"});
    parser.addOption({"csv", "Also write the results as CSV.", "FILE"});
    parser.addOption({"jobs", "Worker processes (default: the number of cores).", "N"});
    parser.addOption({"shard", "Only the K-th of N fixed slices of the set (0 <= K < N).", "K/N"});
    parser.addOption({"timeout", "Seconds an image may take before it is marked 错误 (default 30).", "S"});
    parser.addOption({"merge", "Join the JSON lines of earlier runs (the files given) into one summary."});
    parser.addHelpOption();
    if (!parser.parse(app.arguments())) {
        printError(parser.errorText());
        return kExitError;
    }
    if (parser.isSet("help")) {
        fputs(qPrintable(parser.helpText()), stdout);
        return kExitAgrees;
    }
    const QStringList positional = parser.positionalArguments().mid(1);
    if (parser.isSet("merge"))
        return mergeRuns(positional, parser.value("csv"));
    if (!positional.isEmpty()) {
        printError(QStringLiteral("unexpected arguments: %1").arg(positional.join(' ')));
        return kExitError;
    }
    for (const char* required : {"workspace", "task", "images"})
        if (!parser.isSet(required)) {
            printError(QStringLiteral("validate needs --%1").arg(QLatin1String(required)));
            return kExitError;
        }
    bool jobsOk = true;
    const int jobs = parser.isSet("jobs") ? parser.value("jobs").toInt(&jobsOk) : QThread::idealThreadCount();
    if (!jobsOk || jobs < 1) {
        printError(QStringLiteral("--jobs must be a number >= 1, not \"%1\"").arg(parser.value("jobs")));
        return kExitError;
    }
    bool timeoutOk = true;
    const double timeoutSeconds = parser.isSet("timeout") ? parser.value("timeout").toDouble(&timeoutOk) : 0;
    if (!timeoutOk || timeoutSeconds < 0) {
        printError(QStringLiteral("--timeout must be a number of seconds, not \"%1\"").arg(parser.value("timeout")));
        return kExitError;
    }
    int shard = 0, shards = 1;
    if (parser.isSet("shard") && !rk::parseShard(parser.value("shard"), &shard, &shards)) {
        printError(QStringLiteral("--shard must be K/N with 0 <= K < N, not \"%1\"").arg(parser.value("shard")));
        return kExitError;
    }

    const QString workspaceDir = QDir(parser.value("workspace")).absolutePath();
    QString error;
    auto ws = rkhost::Workspace::load(workspaceDir, &error);
    if (!ws) {
        printError(error);
        return kExitError;
    }
    const Target target = findTarget(*ws, parser.value("task"), parser.value("algorithm"), &error);
    if (!target.algorithm) {
        printError(error);
        return kExitError;
    }
    rk::LimitsFile limits(parser.isSet("limits") ? QFileInfo(parser.value("limits")).absoluteFilePath()
                                                 : QDir(workspaceDir).filePath("limits.json"));
    if (parser.isSet("limits") && !QFileInfo::exists(limits.path())) {
        printError(QStringLiteral("%1: no such file").arg(limits.path()));
        return kExitError;
    }
    if (!limits.load()) {
        printError(limits.error());
        return kExitError;
    }
    const QString imagesDir = parser.value("images");
    if (!QFileInfo(imagesDir).isDir()) {
        printError(QStringLiteral("%1: no such folder").arg(imagesDir));
        return kExitError;
    }
    const QList<rk::SetImage> images = rk::shardOf(rk::imagesUnder(imagesDir), shard, shards);

    const QString taskName = target.task->GetInfo()->name;
    const int algorithmId = target.algorithm->GetId();
    const rk::AlgorithmLimits algorithmLimits = limits.limits(taskName, algorithmId);
    QList<QByteArray> requests;
    for (const rk::SetImage& image : images)
        requests.append(image.path.toUtf8());
    WorkerPool pool(QCoreApplication::applicationFilePath(),
                    {"validate-worker", "--workspace", workspaceDir, "--task", taskName, "--algorithm",
                     QString::number(algorithmId)},
                    jobs, timeoutSeconds > 0 ? int(timeoutSeconds * 1000) : kDefaultTimeoutMs);
    const QVector<WorkerPool::Answer> answers = pool.run(requests);
    if (!pool.failure().isEmpty()) {
        printError(pool.failure());
        return kExitError;
    }
    QList<rk::ValidationRow> rows;
    for (int i = 0; i < images.size(); ++i) {
        rows.append(rowOf(images[i], answers[i], algorithmLimits));
        printLine(rk::rowJson(rows.last()));
    }
    return finish(rows, parser.value("csv"));
}

int runValidateWorker(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    if (!parseWorkerCommandLine(parser, app.arguments(), "validate-worker", {"task", "algorithm"}))
        return kExitError;
    QString error;
    // The worker runs set images only: the calibration images stay unread.
    auto ws = rkhost::Workspace::load(parser.value("workspace"), &error, rkhost::Workspace::defaultLibraryDirs(),
                                      rkhost::Workspace::Access::Read, rkhost::Workspace::Images::WhenNeeded);
    const Target target = ws ? findTarget(*ws, parser.value("task"), parser.value("algorithm"), &error) : Target();
    if (!target.algorithm) {
        printError(error);
        return kExitError;
    }
    InspectionTaskInfo* info = target.task->GetInfo();
    answerRequests([&](const QString& path) {
        QJsonObject answer;
        cv::Mat image;
        try {
            image = rk::imagefiles::read(path.toLocal8Bit().toStdString(), cv::IMREAD_GRAYSCALE);
        } catch (const cv::Exception&) {
            image = cv::Mat();
        }
        if (image.empty()) {
            answer["ok"] = false;
            answer["error"] = QStringLiteral("unreadable image");
        } else {
            // As the designer runs it: the image is the working image, then the run image.
            info->workingImage = image;
            info->runImage = image;
            QElapsedTimer clock;
            clock.start();
            const bool ok = target.algorithm->Run();
            answer["ms"] = double(clock.nsecsElapsed()) / kNsPerMs;
            answer["ok"] = ok;
            if (!ok)
                answer["error"] = target.algorithm->lastError();
            QJsonArray outputs;
            for (const ParamInfo* p : target.algorithm->outputParams()) {
                const QJsonValue v = outputValue(*p);
                if (ok && !v.isUndefined())
                    outputs.append(QJsonObject{{"name", p->name}, {"type", p->type}, {"value", v}});
            }
            answer["outputs"] = outputs;
        }
        return answer;
    });
    return 0;
}
