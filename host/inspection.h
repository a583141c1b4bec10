// SPDX-License-Identifier: Apache-2.0
// Headless inspection: runs the selected algorithm of tasks and reports their outputs as
// JSON, so that what was configured in the designer can be checked without a window.
#ifndef HOST_INSPECTION_H
#define HOST_INSPECTION_H

#include "host/rkhostglobal.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

namespace rkhost {

class Workspace;

struct InspectionOptions {
    QString taskName;  // empty: every task in scope
    QString solution;  // id or name; empty: the run solution, or all when there is none
    QString imageFile; // empty: each task's calibration (working) image
    QString outputDir; // where IMAGE/MAT outputs are written as PNG; empty: not written
    // One task exactly (both non-zero): how `run --jobs` hands a worker its part.
    int solutionId = 0;
    int taskId = 0;
    // After its line is given, a task's run image, image outputs and calibration image (when it
    // was read for the run) are dropped, so that memory stays flat over any number of tasks.
    bool releaseAfterLine = false;
};

// A task the options select: its solution's and its own id, in the order runInspection runs them.
struct InspectionTarget {
    int solutionId = 0;
    int taskId = 0;
    QString solution;
    QString task;
};

// The tasks runInspection would run, in its order; false (with its reason) where it would fail
// for want of a solution or a task.
RKHOST_EXPORT bool inspectionTargets(Workspace& workspace, const InspectionOptions& options,
                                     QList<InspectionTarget>* targets, QString* error);

// One object per run: solution, task, algorithm, image, ok, error, outputs. Returns false
// (with a reason) when the options select nothing or the image file cannot be read.
RKHOST_EXPORT bool runInspection(Workspace& workspace, const InspectionOptions& options, QList<QJsonObject>* runs,
                                 QString* error);
// The same, each object handed to emitLine as soon as its task has run. Also false (with the
// workspace's message) when a task's calibration image, read only now, cannot be read: the
// tasks before it have given their lines, no later one runs; then calibrationFault is set.
RKHOST_EXPORT bool runInspection(Workspace& workspace, const InspectionOptions& options,
                                 const std::function<void(const QJsonObject&)>& emitLine, QString* error,
                                 bool* calibrationFault = nullptr);

} // namespace rkhost

#endif // HOST_INSPECTION_H
