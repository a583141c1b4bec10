// SPDX-License-Identifier: Apache-2.0
#include "host/inspection.h"

#include "host/filetransaction.h"
#include "host/paramcodec.h"
#include "host/safefile.h"
#include "host/workspace.h"
#include "imagefiles/imagefiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <opencv2/imgcodecs.hpp>

namespace rkhost {

namespace {

// An empty selector means the current run solution, or all solutions if there is none. Otherwise
// the first solution whose id or name matches is taken, so "3" can match id 3 as well as a
// solution named "3".
QList<HostSolution*> solutionsInScope(Workspace& ws, const QString& which, QString* error)
{
    if (which.isEmpty()) {
        if (auto* run = static_cast<HostSolution*>(ws.GetRunSolution()))
            return {run};
        return ws.solutions();
    }
    bool isId = false;
    const int id = which.toInt(&isId);
    for (HostSolution* s : ws.solutions())
        if ((isId && s->GetId() == id) || s->GetInfo()->name == which)
            return {s};
    *error = QStringLiteral("no solution \"%1\"").arg(which);
    return {};
}

// An output as JSON. An image output is written to outputDir (when given) through a temporary
// file renamed into place, so a killed run leaves no partial PNG under its final name; a write
// that fails sets writeError.
QJsonValue outputJson(const ParamInfo& p, const QString& fileStem, const QString& outputDir, QString* writeError)
{
    if (p.type == IMAGE && outputDir.isEmpty()) {
        // Only its size is told: no copy of its pixels is needed.
        const QImage image = p.value.value<QImage>();
        if (image.isNull())
            return QJsonValue::Null;
        return QJsonObject{{"width", image.width()}, {"height", image.height()}};
    }
    if (p.type == IMAGE || p.type == MAT) {
        const cv::Mat m = p.type == MAT ? qvariant_cast<cv::Mat>(p.value) : imageToMatCopy(p.value.value<QImage>());
        if (m.empty())
            return QJsonValue::Null;
        QJsonObject o{{"width", m.cols}, {"height", m.rows}};
        if (!outputDir.isEmpty()) {
            const QString file = QDir(outputDir).filePath(fileStem + "_" + p.name + ".png");
            std::vector<uchar> png;
            bool encoded = false;
            try {
                encoded = rk::imagefiles::encode(".png", toEightBit(m), png);
            } catch (const cv::Exception&) {
                encoded = false;
            }
            QString why;
            if (!encoded)
                why = QStringLiteral("%1: cannot encode the image as PNG").arg(file);
            else if (writeFileNow(file, QByteArray(reinterpret_cast<const char*>(png.data()), int(png.size())), &why))
                o["file"] = file;
            if (!why.isEmpty())
                *writeError = QStringLiteral("output %1: %2").arg(p.name, why);
        }
        return o;
    }
    ImageSink inlineSink;
    QJsonValue v;
    QString why;
    if (!encodeParamValue(p.type, p.value, inlineSink, &v, &why))
        return QJsonValue::Null;
    if (p.type == ROI && v.isObject()) {
        QJsonObject o = v.toObject();
        o.remove("image"); // the reference image is no result
        return o;
    }
    return v;
}

// The tasks of the options' scope, in solution and task id order; false (with its reason) when
// it holds none.
bool tasksInScope(Workspace& ws, const InspectionOptions& options, QList<QPair<HostSolution*, HostTask*>>* tasks,
                  QString* error)
{
    QString why;
    QList<HostSolution*> scope;
    if (options.solutionId > 0) {
        if (HostSolution* s = ws.solution(options.solutionId))
            scope = {s};
        else
            why = QStringLiteral("no solution %1").arg(options.solutionId);
    } else {
        scope = solutionsInScope(ws, options.solution, &why);
    }
    if (scope.isEmpty()) {
        *error = why.isEmpty() ? QStringLiteral("the workspace has no solution") : why;
        return false;
    }
    for (HostSolution* s : scope) {
        for (HostTask* t : s->tasks()) {
            if (!options.taskName.isEmpty() && t->GetInfo()->name != options.taskName)
                continue;
            if (options.taskId > 0 && t->GetId() != options.taskId)
                continue;
            tasks->append({s, t});
        }
    }
    if (tasks->isEmpty()) {
        *error = options.taskName.isEmpty() ? QStringLiteral("no task to run")
                                            : QStringLiteral("no task named \"%1\"").arg(options.taskName);
        return false;
    }
    return true;
}

// The image of --image (empty without one) and the output folder made; false with the reason
// when the image cannot be read or the folder cannot be made.
bool prepareInputs(Workspace& ws, const InspectionOptions& options, cv::Mat* given, QString* error)
{
    QString why;
    if (!options.imageFile.isEmpty()) {
        // The same safe open as a workspace's files: a FIFO or device is refused, not waited on.
        QByteArray bytes;
        if (!readRegularFile(options.imageFile, kMaxImageFileBytes, &bytes, &why) ||
            !imageHeaderFits(bytes, ws.maxImagePixels(), &why)) {
            *error = why.startsWith(options.imageFile) ? why : QStringLiteral("%1: %2").arg(options.imageFile, why);
            return false;
        }
        try {
            *given = rk::imagefiles::decode(bytes, cv::IMREAD_GRAYSCALE);
        } catch (const cv::Exception&) {
            *given = cv::Mat();
        }
        if (given->empty()) {
            *error = QStringLiteral("%1: cannot read image").arg(options.imageFile);
            return false;
        }
    }
    if (!options.outputDir.isEmpty() && !QDir().mkpath(options.outputDir)) {
        *error = QStringLiteral("%1: cannot create folder").arg(options.outputDir);
        return false;
    }
    return true;
}

// The pixels of an algorithm's image outputs dropped, the outputs kept (empty, of their type).
void releaseImageOutputs(HostAlgorithm& algo)
{
    for (ParamInfo* p : algo.outputParams()) {
        if (p->type == MAT)
            p->value = QVariant::fromValue(cv::Mat());
        else if (p->type == IMAGE)
            p->value = QVariant::fromValue(QImage());
    }
}

} // namespace

bool inspectionTargets(Workspace& ws, const InspectionOptions& options, QList<InspectionTarget>* targets,
                       QString* error)
{
    QList<QPair<HostSolution*, HostTask*>> tasks;
    cv::Mat given;
    if (!tasksInScope(ws, options, &tasks, error) || !prepareInputs(ws, options, &given, error))
        return false;
    for (const auto& [s, t] : tasks)
        targets->append({s->GetId(), t->GetId(), s->GetInfo()->name, t->GetInfo()->name});
    return true;
}

bool runInspection(Workspace& ws, const InspectionOptions& options, QList<QJsonObject>* runs, QString* error)
{
    QList<QJsonObject> lines;
    const bool ok = runInspection(
        ws, options, [&lines](const QJsonObject& line) { lines.append(line); }, error);
    // As before lines were handed on one by one: a run that fails gives none.
    if (ok)
        *runs += lines;
    return ok;
}

bool runInspection(Workspace& ws, const InspectionOptions& options,
                   const std::function<void(const QJsonObject&)>& emitLine, QString* error, bool* calibrationFault)
{
    if (calibrationFault)
        *calibrationFault = false;
    QList<QPair<HostSolution*, HostTask*>> tasks;
    cv::Mat given;
    if (!tasksInScope(ws, options, &tasks, error) || !prepareInputs(ws, options, &given, error))
        return false;
    for (const auto& [s, t] : tasks) {
        InspectionTaskInfo* info = t->GetInfo();
        QJsonObject line{{"solution", s->GetInfo()->name},
                         {"solutionId", s->GetId()},
                         {"task", info->name},
                         {"taskId", t->GetId()},
                         {"station", info->station}};
        auto* algo = static_cast<HostAlgorithm*>(t->GetSelectedAlgorithm());
        // The task's own image is read when it is needed, if the workspace left it for then.
        const HostTask::PendingImage pending = t->pendingCalibration();
        if (given.empty() && algo && !ws.loadCalibration(t, error)) {
            if (calibrationFault)
                *calibrationFault = true;
            return false;
        }
        const cv::Mat image = given.empty() ? info->workingImage : given;
        line["image"] = options.imageFile.isEmpty() ? t->calibrationFileName() : options.imageFile;
        if (!algo) {
            line["ok"] = false;
            line["error"] = QStringLiteral("the task has no selected algorithm");
        } else {
            line["algorithm"] = algo->GetInfo()->name;
            line["algorithmId"] = algo->GetId();
            if (image.empty()) {
                line["ok"] = false;
                line["error"] = QStringLiteral("no image to run on (no calibration image and no --image)");
            } else {
                info->runImage = image;
                const bool ok = algo->Run();
                line["ok"] = ok;
                if (!ok) {
                    line["error"] = algo->lastError();
                } else {
                    QJsonObject outputs;
                    QStringList writeErrors;
                    const QString stem = QStringLiteral("%1_%2").arg(s->GetId()).arg(t->GetId());
                    for (ParamInfo* p : algo->outputParams()) {
                        QString writeError;
                        outputs[p->name] = outputJson(*p, stem, options.outputDir, &writeError);
                        if (!writeError.isEmpty())
                            writeErrors << writeError;
                    }
                    line["outputs"] = outputs;
                    // A result that could not be written is no success.
                    if (!writeErrors.isEmpty()) {
                        line["ok"] = false;
                        line["error"] = writeErrors.join("; ");
                    }
                }
            }
        }
        emitLine(line);
        if (options.releaseAfterLine) {
            info->runImage = cv::Mat();
            if (algo)
                releaseImageOutputs(*algo);
            if (!pending.relative.isEmpty() && !t->calibrationPending()) {
                // Back to how the workspace had it: named, not read.
                info->workingImage = cv::Mat();
                t->setPendingCalibration(pending);
            }
        }
    }
    return true;
}

} // namespace rkhost
