// SPDX-License-Identifier: Apache-2.0
// Requests run in worker processes, each a copy of this program that answers one line per
// request line: several at once, each request on whichever worker is free. A worker that
// crashes or takes too long on a request is replaced by a new one, and that request is answered
// with the reason ("crashed", "timed out"); the others go on. Libraries need not be thread-safe:
// each worker runs one request at a time. A worker says when it is ready for requests; one that
// cannot be started, or ends before it is ready, fails the whole run instead of being replaced.
#ifndef APPS_WORKERPOOL_H
#define APPS_WORKERPOOL_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class WorkerPool {
public:
    // Lines of a worker's answers begin with this mark; anything else it prints (a library's
    // own output) is passed on to stderr.
    static constexpr const char* kAnswerMark = "@rk ";
    // The line a worker prints once it can take requests (its workspace is read).
    static constexpr const char* kReadyLine = "@rk-ready";
    // Prints kReadyLine; a worker calls it once, after its setup and before its first request.
    static void announceReady();

    struct Answer {
        QByteArray line; // the worker's answer without the mark; empty when it failed
        QString failure; // "crashed" or "timed out"; empty when answered
    };

    WorkerPool(const QString& program, const QStringList& arguments, int workers, int timeoutMs);

    // Runs every request and returns the answers in the requests' order. Blocks, running an
    // event loop of its own, until all are answered or the run fails (see failure()).
    QVector<Answer> run(const QList<QByteArray>& requests);
    // Why the last run stopped short: a worker could not be started or ended before it was
    // ready. Empty when every request was answered (answers "crashed" or "timed out" included).
    QString failure() const { return failureText; }
    // Workers started during the last run (replacements included).
    int workersStarted() const { return started; }

private:
    QString program;
    QStringList arguments;
    int workerCount = 1;
    int timeoutMs = 0;
    int started = 0;
    QString failureText;
};

#endif // APPS_WORKERPOOL_H
