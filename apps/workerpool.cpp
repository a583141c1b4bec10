// SPDX-License-Identifier: Apache-2.0
#include "apps/workerpool.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

struct Worker {
    std::unique_ptr<QProcess> process;
    QTimer timer;
    QByteArray buffer;
    int current = -1;   // the request it works on, or -1 when idle
    bool ready = false; // it has said it takes requests
};

} // namespace

WorkerPool::WorkerPool(const QString& program_, const QStringList& arguments_, int workers, int timeout)
    : program(program_), arguments(arguments_), workerCount(std::max(1, workers)), timeoutMs(timeout)
{
}

void WorkerPool::announceReady()
{
    fputs(kReadyLine, stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

QVector<WorkerPool::Answer> WorkerPool::run(const QList<QByteArray>& requests)
{
    QVector<Answer> answers(requests.size());
    started = 0;
    failureText.clear();
    if (requests.isEmpty())
        return answers;
    QEventLoop loop;
    int nextRequest = 0;
    int answered = 0;
    std::vector<std::unique_ptr<Worker>> workers;
    const QByteArray mark(kAnswerMark);
    const QByteArray readyLine(kReadyLine);

    std::function<void(Worker*)> dispatch;
    std::function<void(Worker*, const QString&)> fail;
    std::function<Worker*()> startWorker;

    // The whole run ends: a worker that cannot start or get ready would fail every request alike.
    auto failRun = [&](const QString& why) {
        if (failureText.isEmpty())
            failureText = why;
        loop.quit();
    };
    auto settle = [&](Worker* w, const Answer& answer) {
        answers[w->current] = answer;
        w->current = -1;
        w->timer.stop();
        if (++answered == requests.size())
            loop.quit();
    };
    dispatch = [&](Worker* w) {
        if (nextRequest >= requests.size()) {
            w->process->closeWriteChannel();
            return;
        }
        w->current = nextRequest++;
        w->process->write(requests[w->current] + '\n');
        if (timeoutMs > 0)
            w->timer.start(timeoutMs);
    };
    auto readLines = [&](Worker* w) {
        w->buffer += w->process->readAllStandardOutput();
        int end;
        while ((end = w->buffer.indexOf('\n')) >= 0) {
            const QByteArray line = w->buffer.left(end);
            w->buffer.remove(0, end + 1);
            if (line == readyLine) {
                w->ready = true;
                continue;
            }
            if (!line.startsWith(mark)) {
                fprintf(stderr, "%s\n", line.constData());
                continue;
            }
            if (w->current < 0)
                continue;
            settle(w, {line.mid(mark.size()), QString()});
            dispatch(w);
        }
    };
    startWorker = [&]() -> Worker* {
        auto worker = std::make_unique<Worker>();
        Worker* w = worker.get();
        w->process = std::make_unique<QProcess>();
        w->process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        w->timer.setSingleShot(true);
        QObject::connect(w->process.get(), &QProcess::readyReadStandardOutput, [&, w]() { readLines(w); });
        QObject::connect(w->process.get(), &QProcess::errorOccurred, [&, w](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                failRun(QStringLiteral("cannot start a worker (%1): %2").arg(program, w->process->errorString()));
        });
        QObject::connect(
            w->process.get(), qOverload<int, QProcess::ExitStatus>(&QProcess::finished),
            [&, w](int code, QProcess::ExitStatus status) {
                readLines(w); // what it printed before it ended
                if (!w->ready)
                    failRun(status == QProcess::NormalExit
                                ? QStringLiteral("a worker ended before it was ready (exit status %1)").arg(code)
                                : QStringLiteral("a worker crashed before it was ready"));
                else
                    fail(w, QStringLiteral("crashed"));
            });
        QObject::connect(&w->timer, &QTimer::timeout, [&, w]() {
            const int request = w->current;
            if (request < 0)
                return;
            if (!w->ready) {
                failRun(QStringLiteral("a worker was not ready within %1 ms").arg(timeoutMs));
                return;
            }
            settle(w, {QByteArray(), QStringLiteral("timed out")});
            w->current = -2; // its end is no crash of a request
            w->process->kill();
        });
        w->process->start(program, arguments);
        ++started;
        workers.push_back(std::move(worker));
        return w;
    };
    fail = [&](Worker* w, const QString& why) {
        if (w->current >= 0)
            settle(w, {QByteArray(), why});
        w->current = -2;
        // A worker that ended leaves its place to a new one while requests wait.
        if (nextRequest < requests.size())
            QTimer::singleShot(0, &loop, [&]() {
                if (nextRequest < requests.size() && failureText.isEmpty())
                    dispatch(startWorker());
            });
    };

    const int count = std::min(workerCount, int(requests.size()));
    for (int i = 0; i < count; ++i)
        dispatch(startWorker());
    if (failureText.isEmpty())
        loop.exec();
    for (auto& w : workers) {
        w->process->disconnect();
        w->timer.stop();
        if (w->process->state() != QProcess::NotRunning) {
            w->process->closeWriteChannel();
            // After a failed run the others are not waited for: their requests have no taker.
            if (!failureText.isEmpty() || !w->process->waitForFinished(1000))
                w->process->kill();
            w->process->waitForFinished(1000);
        }
    }
    return answers;
}
