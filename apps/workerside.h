// SPDX-License-Identifier: Apache-2.0
// The worker's side of a WorkerPool: the command line a worker is started with, and the marked
// answer line it writes for each request line it reads.
#ifndef APPS_WORKERSIDE_H
#define APPS_WORKERSIDE_H

#include <QCommandLineParser>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

// Parses a worker's command line (arguments as the application has them): the worker's name,
// then "--workspace DIR" and one value for each of valueOptions. False when it holds anything else.
bool parseWorkerCommandLine(QCommandLineParser& parser, const QStringList& arguments, const QString& name,
                            const QStringList& valueOptions);

// Tells the pool the worker is ready, then reads request lines from stdin until it ends and
// answers each with answerOf's line, marked for the pool and flushed at once.
void answerRequests(const std::function<QJsonObject(const QString& request)>& answerOf);

// Keeps the blocks this process frees for its next allocations instead of handing them back to
// the system: a worker (or a run in one process) runs task after task with buffers of the same
// sizes, and memory handed back would be faulted in and zeroed again for each one. Call it before
// the first task.
void keepFreedMemory();

#endif // APPS_WORKERSIDE_H
