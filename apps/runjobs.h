// SPDX-License-Identifier: Apache-2.0
// `designer-host run --jobs N`: the tasks of a headless inspection spread over N worker
// processes (copies of this program, `run-worker`), each a reference host of its own, so that
// libraries need not be thread-safe. The lines come back in the order one process gives them.
#ifndef APPS_RUNJOBS_H
#define APPS_RUNJOBS_H

#include "host/inspection.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// The run lines of the targets, in their order. A worker that crashes or takes longer than
// timeoutMs on a task gives that task's line "ok": false and "error": "crashed" / "timed out";
// the other tasks go on in a new worker. False (with the reason) when a worker cannot be started
// or ends before it is ready: then no line is given.
bool runInspectionInWorkers(const QString& workspaceDir, const rkhost::InspectionOptions& options,
                            const QList<rkhost::InspectionTarget>& targets, int jobs, int timeoutMs,
                            QList<QJsonObject>* lines, QString* error);

// The worker: reads "solutionId taskId" lines and answers each with that task's run line.
int runInspectionWorker(int argc, char** argv);

#endif // APPS_RUNJOBS_H
