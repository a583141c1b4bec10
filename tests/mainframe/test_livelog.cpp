// SPDX-License-Identifier: Apache-2.0
// The result log's writer: entries of live runs are in the document at once and laid out
// together, a log at its capacity is trimmed when the batch is laid out, other entries lay out
// the open batch first, and a log that showed its end still shows it afterwards.
#include "mainframe/livelog.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

namespace {

constexpr int kCapacity = 3;

QStringList lines(const QTextEdit& log) { return log.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

} // namespace

class TestLiveLog : public QObject {
    Q_OBJECT
private slots:
    void liveEntriesAreLaidOutTogether();
    void otherEntryLaysOutTheBatchFirst_data();
    void otherEntryLaysOutTheBatchFirst();
    void endOfTheLogStaysInView();
};

void TestLiveLog::liveEntriesAreLaidOutTogether()
{
    QTextEdit edit;
    edit.document()->setMaximumBlockCount(kCapacity);
    rk::LiveLog log(&edit);
    QSignalSpy changes(edit.document(), &QTextDocument::contentsChange);
    for (int i = 1; i <= 5; ++i)
        log.append(QStringLiteral("<b>run %1</b>").arg(i), true);
    // In the document at once; laid out (and trimmed) only when the batch ends.
    QCOMPARE(lines(edit).last(), QStringLiteral("run 5"));
    QVERIFY(log.batchOpen());
    QCOMPARE(changes.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!log.batchOpen(), 10 * rk::LiveLog::kFlushMs);
    // One change for the five entries and one for trimming them to capacity.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(lines(edit), (QStringList{"run 3", "run 4", "run 5"}));
    QCOMPARE(edit.document()->blockCount(), kCapacity);
}

void TestLiveLog::otherEntryLaysOutTheBatchFirst_data()
{
    QTest::addColumn<bool>("clear"); // the log cleared instead of a manual run's entry
    QTest::newRow("manual run") << false;
    QTest::newRow("flushed, then cleared") << true;
}

void TestLiveLog::otherEntryLaysOutTheBatchFirst()
{
    QFETCH(bool, clear);
    QTextEdit edit;
    edit.document()->setMaximumBlockCount(kCapacity);
    rk::LiveLog log(&edit);
    log.append(QStringLiteral("live 1"), true);
    log.append(QStringLiteral("live 2"), true);
    if (clear) {
        log.flush();
        QVERIFY(!log.batchOpen());
        edit.clear();
        QVERIFY(edit.toPlainText().isEmpty());
        log.append(QStringLiteral("live 3"), true);
        log.flush();
        QCOMPARE(lines(edit), QStringList{"live 3"});
        return;
    }
    log.append(QStringLiteral("manual"), false);
    QVERIFY(!log.batchOpen());
    log.append(QStringLiteral("manual 2"), false);
    QCOMPARE(lines(edit), (QStringList{"live 2", "manual", "manual 2"}));
}

void TestLiveLog::endOfTheLogStaysInView()
{
    QTextEdit edit;
    edit.resize(300, 80);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    rk::LiveLog log(&edit);
    for (int i = 0; i < 40; ++i)
        log.append(QStringLiteral("manual %1").arg(i), false);
    QScrollBar* bar = edit.verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    const int before = bar->maximum();
    for (int i = 0; i < 10; ++i)
        log.append(QStringLiteral("live %1").arg(i), true);
    log.flush();
    QVERIFY(bar->maximum() > before);
    QCOMPARE(bar->value(), bar->maximum());
}

QTEST_MAIN(TestLiveLog)
#include "test_livelog.moc"
