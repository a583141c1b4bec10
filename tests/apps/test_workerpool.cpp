// SPDX-License-Identifier: Apache-2.0
// The pool of worker processes with small shell workers: answers in request order, a crash or a
// hang marks its request and the run goes on, and a worker that cannot start or ends before it
// is ready fails the run with its reason instead of leaving it waiting.
#include "apps/workerpool.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

constexpr int kTimeoutMs = 2000;
constexpr qint64 kPromptMs = 20000; // a failed run returns long before this

// A worker that says it is ready, then answers each request with "@rk <request>"; on the request
// "crash" it kills itself, on "hang" it sleeps.
const char kEchoWorker[] = "echo @rk-ready; while read r; do "
                           "case $r in crash) kill -9 $$;; hang) exec sleep 60;; esac; echo \"@rk $r\"; done";

} // namespace

class TestWorkerPool : public QObject {
    Q_OBJECT
private slots:
    void answersInRequestOrder_data()
    {
        QTest::addColumn<int>("workers");
        QTest::newRow("one worker") << 1;
        QTest::newRow("three workers") << 3;
        QTest::newRow("more workers than requests") << 9;
    }
    void answersInRequestOrder()
    {
        QFETCH(int, workers);
        WorkerPool pool("/bin/sh", {"-c", kEchoWorker}, workers, kTimeoutMs);
        const QList<QByteArray> requests{"a", "b", "c", "d", "e"};
        const QVector<WorkerPool::Answer> answers = pool.run(requests);
        QVERIFY2(pool.failure().isEmpty(), qPrintable(pool.failure()));
        QCOMPARE(answers.size(), requests.size());
        for (int i = 0; i < requests.size(); ++i) {
            QCOMPARE(answers[i].line, requests[i]);
            QVERIFY(answers[i].failure.isEmpty());
        }
        QCOMPARE(pool.workersStarted(), std::min(workers, int(requests.size())));
    }

    void crashAndHangMarkTheirRequest()
    {
        WorkerPool pool("/bin/sh", {"-c", kEchoWorker}, 2, kTimeoutMs);
        const QVector<WorkerPool::Answer> answers = pool.run({"a", "crash", "b", "hang", "c"});
        QVERIFY2(pool.failure().isEmpty(), qPrintable(pool.failure()));
        const QStringList failures{"", "crashed", "", "timed out", ""};
        for (int i = 0; i < failures.size(); ++i)
            QCOMPARE(answers[i].failure, failures[i]);
        QCOMPARE(answers[4].line, QByteArray("c"));
        QVERIFY(pool.workersStarted() >= 3); // the crashed and the killed worker were replaced
    }

    void workerThatCannotWork_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("program missing") << "/nonexistent/worker" << QStringList{} << "cannot start a worker";
        QTest::newRow("ends at once") << "/bin/sh" << QStringList{"-c", "exit 3"}
                                      << "a worker ended before it was ready (exit status 3)";
        QTest::newRow("ends without a word after reading a request")
            << "/bin/sh" << QStringList{"-c", "read r; exit 0"} << "a worker ended before it was ready (exit status 0)";
        QTest::newRow("crashes while starting")
            << "/bin/sh" << QStringList{"-c", "kill -9 $$"} << "a worker crashed before it was ready";
        QTest::newRow("never ready") << "/bin/sh" << QStringList{"-c", "exec sleep 60"}
                                     << "a worker was not ready within";
    }
    void workerThatCannotWork()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        WorkerPool pool(program, arguments, 3, kTimeoutMs);
        QElapsedTimer clock;
        clock.start();
        const QVector<WorkerPool::Answer> answers = pool.run({"a", "b", "c", "d", "e", "f", "g"});
        QVERIFY2(clock.elapsed() < kPromptMs, "the failed run kept waiting");
        QVERIFY2(pool.failure().startsWith(reason), qPrintable(pool.failure()));
        // The run stops: no worker is started again and again to fail each request.
        QVERIFY2(pool.workersStarted() <= 3, qPrintable(QString::number(pool.workersStarted())));
        for (const WorkerPool::Answer& a : answers)
            QVERIFY(a.line.isEmpty());
    }

    void replacementThatCannotStartFailsTheRun()
    {
        // The first worker of each run crashes on its first request; the replacement cannot get
        // ready because the marker file exists by then.
        QTemporaryDir dir;
        const QString marker = dir.filePath("started");
        const QString script = QStringLiteral("if [ -e %1 ]; then exit 4; fi; touch %1; echo @rk-ready; "
                                              "read r; kill -9 $$")
                                   .arg(marker);
        WorkerPool pool("/bin/sh", {"-c", script}, 1, kTimeoutMs);
        const QVector<WorkerPool::Answer> answers = pool.run({"a", "b", "c"});
        QCOMPARE(pool.failure(), QStringLiteral("a worker ended before it was ready (exit status 4)"));
        QCOMPARE(answers[0].failure, QStringLiteral("crashed"));
        QCOMPARE(pool.workersStarted(), 2);
    }
};

QTEST_GUILESS_MAIN(TestWorkerPool)
#include "test_workerpool.moc"
