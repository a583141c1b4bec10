// SPDX-License-Identifier: Apache-2.0
// The workspace under a writer killed at random points of its saves, two writers at once, and
// readers loading while a writer saves: each load finds one save whole, nothing is left over.
#include "workspacewriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace rkhost;

namespace {

constexpr int kStartMs = 30000;
constexpr int kKillRounds = 200;
constexpr int kKillWindowMs = 25; // the kill comes this long at most after the first save
constexpr int kTwoWriterTrials = 30;
constexpr int kSavesPerWriter = 6;
constexpr int kReaderLoads = 200;
constexpr int kReaderSaves = 100000; // more than the readers need; the writer is stopped

// Files a save may leave behind that no workspace.json names and no load cleans away.
QStringList temporaries(const QString& dir)
{
    QStringList found;
    for (const QString& f : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        if (f != QLatin1String("workspace.json") && f != QLatin1String(".rkworkspace.lock"))
            found << f;
    for (const QString& f : QDir(dir + "/images").entryList(QDir::Files | QDir::Hidden))
        if (!f.endsWith(QLatin1String(".png")) && !f.endsWith(QLatin1String(".bmp")))
            found << "images/" + f;
    return found;
}

// A workspace-writer started on dir; not opened when it did not get as far as "opened".
class Writer {
public:
    Writer(const QString& dir, int saves)
    {
        process.setProgram(QStringLiteral(RK_WRITER_PROGRAM));
        process.setArguments({dir, QString::number(saves)});
        process.start();
        opened = process.waitForStarted(kStartMs) && waitForLine("opened");
    }
    ~Writer()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(kStartMs);
        }
    }
    void go()
    {
        process.write("go\n");
        process.waitForBytesWritten(kStartMs);
    }
    bool waitForLine(const QByteArray& text)
    {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(kStartMs))
                return false;
        return process.readLine().trimmed().startsWith(text);
    }
    void kill()
    {
        process.kill();
        process.waitForFinished(kStartMs);
    }
    bool finished() { return process.waitForFinished(kStartMs) && process.exitCode() == 0; }
    QByteArray errors() { return process.readAllStandardError(); }

    QProcess process;
    bool opened = false;
};

} // namespace

class TestWorkspaceCrash : public QObject {
    Q_OBJECT
private slots:
    // A writer killed at a random instant of a save leaves the previous save or the new one,
    // each whole, and the next writer's load leaves no temporary file behind.
    void killDuringSavesLeavesOneWholeSave()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY2(rktest::makeWriterWorkspace(dir.path(), &error), qPrintable(error));
        int held = 0;
        QStringList lost;
        for (int round = 0; round < kKillRounds; ++round) {
            Writer writer(dir.path(), kReaderSaves);
            QVERIFY2(writer.opened, writer.errors().constData());
            const QStringList left = temporaries(dir.path());
            writer.go();
            // The first save loads the image codecs; the kill comes in one of the saves after it.
            QVERIFY2(writer.waitForLine("saved"), writer.errors().constData());
            QThread::usleep(QRandomGenerator::global()->bounded(kKillWindowMs * 1000));
            writer.kill();
            auto ws = Workspace::load(dir.path(), &error, {});
            const QString mixed = ws ? rktest::writerMixture(*ws) : error;
            if (mixed.isEmpty() && left.isEmpty())
                ++held;
            else
                lost << QStringLiteral("round %1: %2 %3").arg(round).arg(mixed, left.join(' '));
        }
        Writer last(dir.path(), 0);
        QVERIFY(last.opened);
        const QStringList left = temporaries(dir.path());
        qInfo("kill during saves: tried %d / held %d / lost %d", kKillRounds, held, int(lost.size()));
        QVERIFY2(lost.isEmpty(), qPrintable(lost.mid(0, 5).join('\n')));
        QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));
    }

    // Two writers started at once on one workspace: one is refused, naming the holder, and the
    // workspace loads afterwards with one save whole.
    void secondWriterIsRefused()
    {
        int held = 0;
        QStringList lost;
        for (int trial = 0; trial < kTwoWriterTrials; ++trial) {
            QTemporaryDir dir;
            QString error;
            QVERIFY2(rktest::makeWriterWorkspace(dir.path(), &error), qPrintable(error));
            Writer first(dir.path(), kSavesPerWriter);
            Writer second(dir.path(), kSavesPerWriter);
            for (Writer* w : {&first, &second})
                if (w->opened)
                    w->go();
            const bool firstDone = first.opened && first.finished();
            const bool secondDone = second.opened && second.finished();
            const QByteArray refusal = (first.opened ? second : first).errors();
            auto ws = Workspace::load(dir.path(), &error, {});
            const QString mixed = ws ? rktest::writerMixture(*ws) : error;
            const bool oneRefused = firstDone != secondDone && refusal.contains("workspace is open for writing by");
            if (mixed.isEmpty() && oneRefused)
                ++held;
            else
                lost << QStringLiteral("trial %1: %2 %3").arg(trial).arg(mixed, QString::fromLocal8Bit(refusal));
        }
        qInfo("two writers: tried %d / held %d / lost %d", kTwoWriterTrials, held, int(lost.size()));
        QVERIFY2(lost.isEmpty(), qPrintable(lost.mid(0, 5).join('\n')));
    }

    // Loads while a writer saves all the time: every one finds a whole save.
    void readersLoadWhileWriterSaves()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY2(rktest::makeWriterWorkspace(dir.path(), &error), qPrintable(error));
        Writer writer(dir.path(), kReaderSaves);
        QVERIFY2(writer.opened, writer.errors().constData());
        writer.go();
        QVERIFY2(writer.waitForLine("saved"), writer.errors().constData());
        int held = 0;
        QStringList lost;
        for (int i = 0; i < kReaderLoads; ++i) {
            writer.process.waitForReadyRead(0); // keeps the writer's output pipe from filling
            writer.process.readAllStandardOutput();
            auto ws = Workspace::load(dir.path(), &error, {});
            const QString mixed = ws ? rktest::writerMixture(*ws) : error;
            if (mixed.isEmpty())
                ++held;
            else
                lost << mixed;
        }
        QVERIFY2(writer.process.state() == QProcess::Running, writer.errors().constData());
        writer.kill();
        qInfo("reader during saves: tried %d / held %d / lost %d", kReaderLoads, held, int(lost.size()));
        QVERIFY2(lost.isEmpty(), qPrintable(lost.mid(0, 5).join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestWorkspaceCrash)
#include "test_workspacecrash.moc"
