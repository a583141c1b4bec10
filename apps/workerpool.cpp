// SPDX-License-Identifier: Apache-2.0
#include "apps/workerpool.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

struct Worker {
    std::unique_ptr<QProcess> process;
    QTimer timer;
    QByteArray buffer;
    int current = -1; // the request it works on, or -1 when idle
};

} // namespace

WorkerPool::WorkerPool(const QString& program_, const QStringList& arguments_, int workers, int timeout)
    : program(program_), arguments(arguments_), workerCount(std::max(1, workers)), timeoutMs(timeout)
{
}

QVector<WorkerPool::Answer> WorkerPool::run(const QList<QByteArray>& requests)
{
    QVector<Answer> answers(requests.size());
    started = 0;
    if (requests.isEmpty())
        return answers;
    QEventLoop loop;
    int nextRequest = 0;
    int answered = 0;
    std::vector<std::unique_ptr<Worker>> workers;
    const QByteArray mark(kAnswerMark);

    std::function<void(Worker*)> dispatch;
    std::function<void(Worker*, const QString&)> fail;
    std::function<Worker*()> startWorker;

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
    startWorker = [&]() -> Worker* {
        auto worker = std::make_unique<Worker>();
        Worker* w = worker.get();
        w->process = std::make_unique<QProcess>();
        w->process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        w->timer.setSingleShot(true);
        QObject::connect(w->process.get(), &QProcess::readyReadStandardOutput, [&, w]() {
            w->buffer += w->process->readAllStandardOutput();
            int end;
            while ((end = w->buffer.indexOf('\n')) >= 0) {
                const QByteArray line = w->buffer.left(end);
                w->buffer.remove(0, end + 1);
                if (!line.startsWith(mark)) {
                    fprintf(stderr, "%s\n", line.constData());
                    continue;
                }
                if (w->current < 0)
                    continue;
                settle(w, {line.mid(mark.size()), QString()});
                dispatch(w);
            }
        });
        QObject::connect(w->process.get(), qOverload<int, QProcess::ExitStatus>(&QProcess::finished),
                         [&, w](int, QProcess::ExitStatus) { fail(w, QStringLiteral("crashed")); });
        QObject::connect(&w->timer, &QTimer::timeout, [&, w]() {
            const int request = w->current;
            if (request < 0)
                return;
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
                if (nextRequest < requests.size())
                    dispatch(startWorker());
            });
    };

    const int count = std::min(workerCount, int(requests.size()));
    for (int i = 0; i < count; ++i)
        dispatch(startWorker());
    loop.exec();
    for (auto& w : workers) {
        w->process->disconnect();
        w->timer.stop();
        if (w->process->state() != QProcess::NotRunning) {
            w->process->closeWriteChannel();
            if (!w->process->waitForFinished(1000))
                w->process->kill();
            w->process->waitForFinished(1000);
        }
    }
    return answers;
}
