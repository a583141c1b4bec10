// SPDX-License-Identifier: Apache-2.0
// Reading host enumerations: count first, then fill, whatever a host answers.
#include "params/hostlist.h"

#include <QtTest>

namespace {

// A host list whose answers can be wrong: `announced` on the count call, `claimed` on the fill.
struct FakeEnumeration {
    int announced;
    int claimed;
    int storage[4] = {1, 2, 3, 4};
    int fillCalls = 0;
    int operator()(int** out, int capacity)
    {
        if (!out)
            return announced;
        ++fillCalls;
        for (int i = 0; i < std::min(capacity, 4); ++i)
            out[i] = i == 1 ? nullptr : &storage[i];
        return claimed;
    }
};

} // namespace

class TestHostList : public QObject {
    Q_OBJECT
private slots:
    void answers_data()
    {
        QTest::addColumn<int>("announced");
        QTest::addColumn<int>("claimed");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("fillCalls");
        QTest::newRow("empty") << 0 << 0 << 0 << 0;
        QTest::newRow("negative count") << -3 << 2 << 0 << 0;
        QTest::newRow("all filled") << 3 << 3 << 3 << 1;
        QTest::newRow("fewer filled") << 3 << 2 << 2 << 1;
        QTest::newRow("host claims more than the array") << 2 << 9 << 2 << 1;
        QTest::newRow("host claims a negative fill") << 2 << -1 << 0 << 1;
    }
    void answers()
    {
        QFETCH(int, announced);
        QFETCH(int, claimed);
        QFETCH(int, size);
        QFETCH(int, fillCalls);
        FakeEnumeration host{announced, claimed};
        const std::vector<int*> items = rk::hostList<int>(std::ref(host));
        QCOMPARE(int(items.size()), size);
        QCOMPARE(host.fillCalls, fillCalls);
        if (size >= 2) {
            QCOMPARE(*items[0], 1);
            QVERIFY(!items[1]); // null entries are kept in place for the caller to skip
        }
    }
};

QTEST_APPLESS_MAIN(TestHostList)
#include "test_hostlist.moc"
