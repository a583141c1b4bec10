// SPDX-License-Identifier: Apache-2.0
// The host's id-ordered lists and the solution's task index: records added in any order come out
// in ascending id and are found by id, parameters found after their ids were swapped, and a task
// found by name, also after its record was renamed in place.
#include "host/hostobjects.h"
#include "host/idlist.h"

#include <QtTest>

using rkhost::HostSolution;
using rkhost::IdList;

class TestIdList : public QObject {
    Q_OBJECT
private slots:
    void tasksInIdOrderAndFound_data();
    void tasksInIdOrderAndFound();
    void parametersAfterSwap();
    void taskByName();
};

void TestIdList::tasksInIdOrderAndFound_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("ascending") << QList<int>{1, 2, 3, 4};
    QTest::newRow("descending") << QList<int>{9, 7, 5, 3, 1};
    QTest::newRow("mixed with gaps") << QList<int>{40, 2, 17, 3, 1000, 5};
}

void TestIdList::tasksInIdOrderAndFound()
{
    QFETCH(QList<int>, ids);
    HostSolution solution(nullptr, 1, QStringLiteral("S"));
    for (int id : ids)
        QVERIFY(solution.addTask(id, 1, QStringLiteral("t%1").arg(id)));
    QList<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    QList<int> seen;
    for (rkhost::HostTask* t : solution.tasks())
        seen << t->GetId();
    QCOMPARE(seen, sorted);
    for (int id : ids)
        QCOMPARE(solution.task(id)->GetId(), id);
    for (int id = -1; id <= sorted.last() + 1; ++id)
        QCOMPARE(solution.task(id) != nullptr, ids.contains(id));
    QVERIFY(!solution.addTask(sorted.first(), 1, QStringLiteral("again"))); // ids are unique
    // Id 0 takes the next free id after the largest.
    QCOMPARE(solution.addTask(0, 1, QStringLiteral("next"))->GetId(), sorted.last() + 1);
}

void TestIdList::parametersAfterSwap()
{
    IdList<ParamInfo> params;
    for (int id : {3, 1, 2}) {
        auto p = std::make_unique<ParamInfo>();
        p->id = id;
        p->name = QStringLiteral("p%1").arg(id);
        params.insert(std::move(p));
    }
    QCOMPARE(params[0]->id, 1);
    ParamInfo* one = params.find(1);
    ParamInfo* three = params.find(3);
    std::swap(one->id, three->id);
    // Found by the ids they hold now, before and after the order is restored.
    QCOMPARE(params.find(3), one);
    QCOMPARE(params.find(1), three);
    params.sortById();
    QCOMPARE(params[0].get(), three);
    QCOMPARE(params.largestId(), 3);
}

void TestIdList::taskByName()
{
    HostSolution solution(nullptr, 1, QStringLiteral("S"));
    for (int i = 1; i <= 1000; ++i)
        solution.addTask(i, 1 + i % 4, QStringLiteral("task-%1").arg(i));
    QCOMPARE(solution.FindTask(QStringLiteral("task-700"))->GetId(), 700);
    QVERIFY(!solution.FindTask(QStringLiteral("task-1001")));
    QCOMPARE(solution.GetTaskNames().size(), 1000);
    // A record renamed in place: looking up its old name notices and indexes the names anew, then
    // the new name finds it and the old one does not.
    solution.task(5)->GetInfo()->name = QStringLiteral("renamed");
    QVERIFY(!solution.FindTask(QStringLiteral("task-5")));
    QCOMPARE(solution.FindTask(QStringLiteral("renamed"))->GetId(), 5);
    QCOMPARE(solution.FindTask(QStringLiteral("task-6"))->GetId(), 6);
}

QTEST_GUILESS_MAIN(TestIdList)
#include "test_idlist.moc"
