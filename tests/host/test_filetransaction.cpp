// SPDX-License-Identifier: Apache-2.0
// Writing several files all or nothing: a failure while staging changes no file, a failing
// rename puts back what was replaced before it, and no temporary file is left behind.
#include "host/filetransaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace rkhost;

namespace {

const QStringList kNames{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")};
const char kPlaceholder[] = "keeps the folder non-empty";

QByteArray previousBytes(int k) { return QByteArray("old ") + kNames.at(k).toLatin1(); }
QByteArray newBytes(int k) { return QByteArray("new contents of ") + kNames.at(k).toLatin1(); }

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // True only if the whole content was taken; the file is closed when f goes out of scope.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing file reads the same as an empty one. The expected contents below are not empty, so
    // a missing file still fails the comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A non-empty folder where the file should go makes its rename fail.
bool blockPlace(const QString& path)
{
    // mkpath fails where a plain file has the name, so an old file goes first; if there is none,
    // the failed removal does not matter.
    QFile::remove(path);
    return QDir().mkpath(path) && writeFile(QDir(path).filePath("inside"), kPlaceholder);
}

} // namespace

class TestFileTransaction : public QObject {
    Q_OBJECT
private slots:
    void failuresAtEveryStep_data()
    {
        QTest::addColumn<QList<bool>>("existed");
        QTest::addColumn<int>("stageFailsAt");  // -1: every file is staged
        QTest::addColumn<int>("renameFailsAt"); // -1: every rename succeeds
        // Each list tells which of a.txt, b.txt and c.txt exist beforehand, which decides whether
        // undoing a rename means restoring or deleting.
        const QList<bool> none{false, false, false}, all{true, true, true}, mixed{true, false, true};
        QTest::newRow("all new, committed") << none << -1 << -1;
        QTest::newRow("all replaced, committed") << all << -1 << -1;
        QTest::newRow("mixed, committed") << mixed << -1 << -1;
        QTest::newRow("staging the first fails") << mixed << 0 << -1;
        QTest::newRow("staging the second fails") << mixed << 1 << -1;
        QTest::newRow("staging the last fails") << all << 2 << -1;
        QTest::newRow("first rename fails") << all << -1 << 0;
        QTest::newRow("second rename fails, first replaced") << mixed << -1 << 1;
        QTest::newRow("second rename fails, first new") << none << -1 << 1;
        QTest::newRow("last rename fails, earlier replaced") << all << -1 << 2;
        QTest::newRow("last rename fails, earlier new") << none << -1 << 2;
        // a.txt is replaced and b.txt created before c.txt fails, so a.txt must read "old a.txt"
        // again and b.txt must be gone.
        QTest::newRow("last rename fails, mixed") << mixed << -1 << 2;
    }
    void failuresAtEveryStep()
    {
        QFETCH(QList<bool>, existed);
        QFETCH(int, stageFailsAt);
        QFETCH(int, renameFailsAt);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QDir dir(tmp.path());
        // What the folder should hold if the transaction changes nothing; adjusted below for a
        // commit and for the blocking folder.
        QStringList expectedEntries;
        for (int k = 0; k < kNames.size(); ++k) {
            if (existed[k]) {
                QVERIFY(writeFile(dir.filePath(kNames[k]), previousBytes(k)));
                expectedEntries << kNames[k];
            }
        }

        QString error;
        {
            // Lives in a block of its own, so its destructor has run before the folder is
            // inspected; after a failed stage no commit follows, and leaving the block is what
            // ends the transaction.
            FileTransaction transaction;
            bool staged = true;
            // Stops at the first failure: with stageFailsAt 1, a.txt is staged, b.txt fails and
            // c.txt is not tried.
            for (int k = 0; k < kNames.size() && staged; ++k) {
                // A file whose folder does not exist cannot be staged.
                const QString path = k == stageFailsAt ? dir.filePath("missing/" + kNames[k]) : dir.filePath(kNames[k]);
                staged = transaction.stage(path, newBytes(k), &error);
                QCOMPARE(staged, k != stageFailsAt);
            }
            if (stageFailsAt >= 0) {
                QVERIFY(error.contains("missing/" + kNames[stageFailsAt]));
                QVERIFY(error.contains("cannot write"));
            } else {
                // The place is blocked only after staging, so the failure hits the rename in
                // commit() and not the staging. Blocking also removes the old file, which is why
                // the checks below expect a folder there.
                if (renameFailsAt >= 0)
                    QVERIFY(blockPlace(dir.filePath(kNames[renameFailsAt])));
                const bool committed = transaction.commit(&error);
                QCOMPARE(committed, renameFailsAt < 0);
                if (renameFailsAt >= 0) {
                    QVERIFY2(error.contains(dir.filePath(kNames[renameFailsAt])), qPrintable(error));
                    QVERIFY(error.contains("cannot write"));
                }
            }
        }

        const bool allWritten = stageFailsAt < 0 && renameFailsAt < 0;
        for (int k = 0; k < kNames.size(); ++k) {
            const QString path = dir.filePath(kNames[k]);
            // Tested first because the blocked place holds the folder even if existed[k] is true;
            // the transaction must leave that folder and its content alone.
            if (k == renameFailsAt) {
                QVERIFY(QFileInfo(path).isDir());
                QCOMPARE(readFile(QDir(path).filePath("inside")), QByteArray(kPlaceholder));
            } else if (allWritten) {
                QCOMPARE(readFile(path), newBytes(k));
            } else if (existed[k]) {
                QCOMPARE(readFile(path), previousBytes(k));
            } else {
                QVERIFY2(!QFileInfo::exists(path), qPrintable(kNames[k]));
            }
        }
        if (allWritten)
            expectedEntries = kNames;
        // The blocking folder is itself an entry; if a file existed under that name, the name is
        // already in the list.
        if (renameFailsAt >= 0 && !expectedEntries.contains(kNames[renameFailsAt]))
            expectedEntries << kNames[renameFailsAt];
        // Sorted to match a listing by name. Hidden entries are listed as well, so a leftover
        // temporary file with a leading dot would show.
        expectedEntries.sort();
        // Nothing else: no temporary file survives the transaction.
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name), expectedEntries);
    }

    void writeFileNowReplacesOrReportsThePath()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString path = QDir(tmp.path()).filePath("one.txt");
        QVERIFY(writeFile(path, "before"));
        QString error;
        QVERIFY(writeFileNow(path, "after", &error));
        QCOMPARE(readFile(path), QByteArray("after"));
        const QString unreachable = QDir(tmp.path()).filePath("missing/one.txt");
        QVERIFY(!writeFileNow(unreachable, "x", &error));
        QVERIFY(error.startsWith(unreachable + ": cannot write: "));
    }
};

QTEST_GUILESS_MAIN(TestFileTransaction)
#include "test_filetransaction.moc"
