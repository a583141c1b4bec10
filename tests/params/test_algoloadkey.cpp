// SPDX-License-Identifier: Apache-2.0
// Load key and descriptor rules of the algorithm dialog.
#include "params/algoloadkey.h"

#include <QTemporaryDir>
#include <QtTest>

class TestAlgoLoadKey : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(dir.isValid()); }

    void loadKey_data()
    {
        QTest::addColumn<QString>("libraryPath");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("dll suffix cut") << "D:/algos/blob.dll"
                                        << "other"
                                        << "D:/algos/blob";
        QTest::newRow("no dot whole path") << "D:/algos/blob"
                                           << "other"
                                           << "D:/algos/blob";
        // The name counts only when the path is empty; in the rows with a path it must not show up
        // in the key.
        QTest::newRow("empty path gives name") << ""
                                               << "blob"
                                               << "blob";
        QTest::newRow("empty path and name") << ""
                                             << ""
                                             << "";
        // The cut is made at the last dot of the whole string, with no regard to folder
        // separators. Here that dot is at index 6, so six characters stay and the file name is
        // lost from the key.
        QTest::newRow("dot in folder only") << "D:/lib.x64/blob"
                                            << "n"
                                            << "D:/lib";
        QTest::newRow("last dot wins") << "/opt/a.b/c.d.so"
                                       << "n"
                                       << "/opt/a.b/c.d";
        QTest::newRow("trailing dot") << "blob."
                                      << "n"
                                      << "blob";
        // The only dot is at index 0, so nothing is left. The name is still not used, because the
        // path itself was not empty.
        QTest::newRow("leading dot") << ".dll"
                                     << "n"
                                     << "";
        QTest::newRow("unicode path") << "D:/算法/斑点.dll"
                                      << "n"
                                      << "D:/算法/斑点";
    }

    void loadKey()
    {
        QFETCH(QString, libraryPath);
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(rk::algorithmLoadKey(libraryPath, name), key);
    }

    void descriptor_data()
    {
        QTest::addColumn<QString>("roiText");
        QTest::addColumn<int>("roiNumber");
        QTest::newRow("12") << "12" << 12;
        QTest::newRow("not a number") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("negative") << "-3" << -3;
        // The whole text has to be a number: "4x" gives 0, not 4.
        QTest::newRow("trailing garbage") << "4x" << 0;
    }

    void descriptor()
    {
        QFETCH(QString, roiText);
        QFETCH(int, roiNumber);
        const AlgorithmInfo info = rk::algorithmInfoFromForm(QStringLiteral("blob"), QStringLiteral("finds blobs"),
                                                             QStringLiteral("D:/algos/blob.dll"), roiText);
        QCOMPARE(info.name, QStringLiteral("blob"));
        QCOMPARE(info.description, QStringLiteral("finds blobs"));
        QCOMPARE(info.libraryPath, QStringLiteral("D:/algos/blob.dll"));
        QCOMPARE(info.roiNumber, roiNumber);
        // Fields the dialog does not fill are defined, not left over.
        QCOMPARE(info.reserved0, 0);
        QCOMPARE(info.reserved1, 0);
        QCOMPARE(info.reserved4, 0);
        QVERIFY(info.reserved2.isEmpty());
        QVERIFY(info.reserved3.isEmpty());
    }

private:
    QTemporaryDir dir;
};

QTEST_MAIN(TestAlgoLoadKey)
#include "test_algoloadkey.moc"
