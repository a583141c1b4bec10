// SPDX-License-Identifier: Apache-2.0
// workspace.json in pieces: which documents are cut, and that the pieces of a tasks array hold
// exactly its elements, in order, as the whole document parsed at once has them.
#include "host/jsonpieces.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QtTest>

using namespace rkhost;

namespace {

constexpr int kLargeTasks = 4000; // about 1.5 MB of JSON
constexpr int kSmallTasks = 20;

// A task whose texts hold what a scanner could trip over: brackets, braces, commas, quotes and
// backslashes inside strings.
QJsonObject task(int n)
{
    return QJsonObject{{"id", n + 1},
                       {"station", 1 + n % 4},
                       {"name", QStringLiteral("task \"%1\" [a, {b}] \\ ,").arg(n)},
                       {"algorithms", QJsonArray{QJsonObject{{"id", 1}, {"name", "count"}, {"libraryPath", "x.dll"}}}}};
}

QJsonArray tasks(int count)
{
    QJsonArray out;
    for (int n = 0; n < count; ++n)
        out.append(task(n));
    return out;
}

// A workspace document of solutions with the given task counts.
QByteArray document(const QList<int>& counts)
{
    QJsonArray solutions;
    for (int s = 0; s < counts.size(); ++s)
        solutions.append(
            QJsonObject{{"id", s + 1}, {"name", QStringLiteral("s%1").arg(s)}, {"tasks", tasks(counts[s])}});
    return QJsonDocument(QJsonObject{{"version", 1}, {"solutions", solutions}}).toJson();
}

// The elements of every piece of a solution, collected by the pieces' work, in piece order.
bool collect(JsonPieces& pieces, int solution, QJsonArray* all)
{
    const int count = pieces.pieceCount(solution);
    std::vector<QJsonArray> parts(static_cast<size_t>(count));
    std::vector<int> firsts(static_cast<size_t>(count));
    pieces.setWork(solution, [&](const QJsonArray& elements, int k, int first) {
        parts[size_t(k)] = elements;
        firsts[size_t(k)] = first;
        return true;
    });
    bool ok = true;
    for (int k = 0; k < count; ++k) {
        ok = pieces.take(solution, k) && ok;
        if (firsts[size_t(k)] != all->size())
            return false; // each piece knows where it starts
        for (const QJsonValue& v : parts[size_t(k)])
            all->append(v);
    }
    pieces.stopWork(solution);
    return ok;
}

} // namespace

class TestJsonPieces : public QObject {
    Q_OBJECT
private slots:
    void largeTasksArraysAreCutIntoTheirElements_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::newRow("one large solution") << QList<int>{kLargeTasks};
        QTest::newRow("a small solution before a large one") << QList<int>{kSmallTasks, kLargeTasks};
        QTest::newRow("two large solutions and an empty one") << QList<int>{kLargeTasks, 0, kLargeTasks};
    }
    void largeTasksArraysAreCutIntoTheirElements()
    {
        QFETCH(QList<int>, counts);
        const QByteArray bytes = document(counts);
        const QJsonObject whole = QJsonDocument::fromJson(bytes).object();
        std::unique_ptr<JsonPieces> pieces = JsonPieces::cut(bytes);
        QVERIFY(pieces);
        QJsonObject rest;
        QVERIFY(pieces->rest(&rest));
        QCOMPARE(rest.value("version"), whole.value("version"));
        const QJsonArray solutions = whole.value("solutions").toArray();
        for (int s = 0; s < counts.size(); ++s) {
            const QJsonObject solution = solutions[s].toObject();
            const QJsonArray restTasks = rest.value("solutions")[s].toObject().value("tasks").toArray();
            QCOMPARE(rest.value("solutions")[s].toObject().value("name"), solution.value("name"));
            if (counts[s] < kLargeTasks) {
                QCOMPARE(pieces->pieceCount(s), 0); // left in the rest
                QCOMPARE(restTasks, solution.value("tasks").toArray());
                continue;
            }
            QVERIFY(pieces->pieceCount(s) > 1);
            QVERIFY(restTasks.isEmpty());
            QJsonArray all;
            QVERIFY(collect(*pieces, s, &all));
            QCOMPARE(all, solution.value("tasks").toArray());
        }
    }

    // Documents that are not cut: too small, or not plainly of the shape a host writes.
    void unusualDocumentsAreLeftWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray large = document({kLargeTasks});
        QTest::newRow("small") << document({kSmallTasks});
        QByteArray escaped = large;
        escaped.replace("\"tasks\"", "\"ta\\u0073ks\"");
        QTest::newRow("member name written with an escape") << escaped;
        QByteArray twice = large;
        twice.replace("\"name\": \"s0\"", "\"tasks\": [], \"name\": \"s0\"");
        QTest::newRow("tasks given twice") << twice;
        QTest::newRow("an array at the top") << "[" + large + "]";
        QTest::newRow("unbalanced") << large.left(large.size() - 3);
    }
    void unusualDocumentsAreLeftWhole()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!JsonPieces::cut(bytes));
    }

    // A piece whose text does not parse is reported, and so is one whose work fails; the
    // others are still handed out.
    void faultyPiecesAreReported()
    {
        QByteArray bytes = document({kLargeTasks});
        const int broken = bytes.indexOf(QStringLiteral("task \\\"%1\\\"").arg(kLargeTasks / 2).toUtf8());
        QVERIFY(broken > 0);
        bytes.insert(broken - 1, "@"); // before the name's opening quote
        std::unique_ptr<JsonPieces> pieces = JsonPieces::cut(bytes);
        QVERIFY(pieces);
        const int count = pieces->pieceCount(0);
        QMutex mutex;
        QList<int> worked;
        pieces->setWork(0, [&](const QJsonArray&, int k, int) {
            QMutexLocker lock(&mutex);
            worked.append(k);
            return k != 0; // the first piece's work fails
        });
        int failed = 0;
        for (int k = 0; k < count; ++k)
            failed += pieces->take(0, k) ? 0 : 1;
        pieces->stopWork(0);
        QCOMPARE(failed, 2);
        QCOMPARE(worked.size(), count - 1); // the piece that does not parse is not worked on
    }
};

QTEST_GUILESS_MAIN(TestJsonPieces)
#include "test_jsonpieces.moc"
