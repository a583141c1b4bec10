// SPDX-License-Identifier: Apache-2.0
// Station and task order of the solution explorer, from records alone.
#include "mainframe/solutiontree.h"
#include <rkdesigner/rkdesigner.h>

#include <QtTest>

#include <deque>

namespace {

// The part of a task record that the ordering depends on, short enough to write as a literal in
// the data rows.
struct Task {
    int id;
    int station;
    const char* name;
};

// "station:name,name|station:name" for the ordered result.
QString describe(const QList<rk::StationTasks>& stations)
{
    // Two tasks a and b at station 1 and x at station 3 become "1:a,b|3:x", so one string
    // comparison covers grouping, order and hidden tasks. No stations give an empty string.
    QStringList parts;
    for (const auto& s : stations) {
        QStringList names;
        for (const InspectionTaskInfo* t : s.tasks)
            names << t->name;
        parts << QString::number(s.station) + ":" + names.join(',');
    }
    return parts.join('|');
}

} // namespace

// Makes the list usable as a test data column. It has to stand outside the unnamed namespace that
// holds Task.
Q_DECLARE_METATYPE(QList<Task>)

class TestSolutionTree : public QObject {
    Q_OBJECT
private slots:
    void order_data()
    {
        QTest::addColumn<QList<Task>>("tasks");
        QTest::addColumn<QString>("expected");
        // Names are compared by character code, so the capital C comes before a and b.
        QTest::newRow("names ascending") << QList<Task>{{1, 1, "b"}, {2, 1, "a"}, {3, 1, "C"}} << "1:C,a,b";
        QTest::newRow("stations ascending") << QList<Task>{{1, 3, "x"}, {2, 1, "y"}} << "1:y|3:x";
        // Only the template whose name sorts first is kept, ahead of the plain tasks.
        QTest::newRow("first template placed, other templates hidden")
            << QList<Task>{{5, 1, "A_TEMPLATE"}, {6, 1, "B_TEMPLATE"}, {7, 1, "plain"}} << "1:A_TEMPLATE,plain";
        QTest::newRow("template sorts after plain names but is placed first")
            << QList<Task>{{9, 1, "zTEMPLATE"}, {2, 1, "alpha"}} << "1:zTEMPLATE,alpha";
        // An id of 0 on the first template switches the hiding off, so B_TEMPLATE is listed as
        // well.
        QTest::newRow("first template with id 0 lists everything")
            << QList<Task>{{0, 1, "A_TEMPLATE"}, {6, 1, "B_TEMPLATE"}, {7, 1, "plain"}}
            << "1:A_TEMPLATE,B_TEMPLATE,plain";
        QTest::newRow("marker is case-sensitive") << QList<Task>{{4, 1, "b"}, {5, 1, "a_template"}} << "1:a_template,b";
        QTest::newRow("templates per station")
            << QList<Task>{{3, 2, "k"}, {4, 2, "TEMPLATE2"}, {5, 1, "m"}} << "1:m|2:TEMPLATE2,k";
        QTest::newRow("no tasks") << QList<Task>{} << "";
    }
    void order()
    {
        QFETCH(QList<Task>, tasks);
        QFETCH(QString, expected);
        // The records are passed on by pointer. A deque keeps its elements in place when it grows
        // at the end, while a vector could move them and leave the earlier pointers dangling.
        std::deque<InspectionTaskInfo> store;
        QList<InspectionTaskInfo*> records;
        for (const Task& t : tasks) {
            store.emplace_back();
            store.back().id = t.id;
            store.back().station = t.station;
            store.back().name = t.name;
            records << &store.back();
        }
        QCOMPARE(describe(rk::orderStationTasks(records)), expected);
    }

    void repeatedNameKeepsLaterRecord()
    {
        InspectionTaskInfo first, second;
        first.id = 1;
        second.id = 2;
        first.name = second.name = "same";
        // The null entry is skipped, and of the two records named "same" the one with id 2 remains
        // because it comes later.
        const auto stations = rk::orderStationTasks({&first, nullptr, &second});
        QCOMPARE(stations.size(), 1);
        QCOMPARE(stations[0].tasks.size(), 1);
        QCOMPARE(stations[0].tasks[0]->id, 2);
    }
};

// No application object is created, as the ordering needs neither widgets nor an event loop.
QTEST_APPLESS_MAIN(TestSolutionTree)
#include "test_solutiontree.moc"
