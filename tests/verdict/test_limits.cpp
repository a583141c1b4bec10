// SPDX-License-Identifier: Apache-2.0
// The verdict of a run from its outputs and limits, and the limits file: round trip, broken
// files, a file that cannot be written.
#include "verdict/limitsfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using rk::AlgorithmLimits;
using rk::BoolLimit;
using rk::JudgedOutput;
using rk::OutputLimit;
using rk::Verdict;

Q_DECLARE_METATYPE(rk::AlgorithmLimits)
Q_DECLARE_METATYPE(QList<rk::JudgedOutput>)
Q_DECLARE_METATYPE(rk::Verdict)

namespace {

OutputLimit range(std::optional<double> minimum, std::optional<double> maximum)
{
    OutputLimit limit;
    limit.minimum = minimum;
    limit.maximum = maximum;
    return limit;
}

OutputLimit mustBe(BoolLimit value)
{
    OutputLimit limit;
    limit.mustBe = value;
    return limit;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestLimits : public QObject {
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void roundTrip();
    void emptyLimitsRemoveTheAlgorithm();
    void brokenFile_data();
    void brokenFile();
    void brokenFileKeptUntilChange();
    void missingFileIsEmpty();
    void unwritableFile();
};

void TestLimits::rule_data()
{
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QList<JudgedOutput>>("outputs");
    QTest::addColumn<AlgorithmLimits>("limits");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<QString>("failed");

    const QList<JudgedOutput> count14{{"count", rk::kIntOutput, 14}};
    const QList<JudgedOutput> width{{"width", rk::kDoubleOutput, 2.5}};
    const QList<JudgedOutput> flag{{"found", rk::kBooleanOutput, true}};
    const QList<JudgedOutput> text{{"name", 2, QStringLiteral("abc")}};

    QTest::newRow("failed run without limits") << false << count14 << AlgorithmLimits() << Verdict::Error << "";
    QTest::newRow("failed run with limits")
        << false << count14 << AlgorithmLimits{{"count", range(15, 15)}} << Verdict::Error << "";
    QTest::newRow("no limits") << true << count14 << AlgorithmLimits() << Verdict::None << "";
    QTest::newRow("only empty limits") << true << count14 << AlgorithmLimits{{"count", OutputLimit()}} << Verdict::None
                                       << "";
    QTest::newRow("int below minimum") << true << count14 << AlgorithmLimits{{"count", range(15, std::nullopt)}}
                                       << Verdict::Ng << "count=14<15";
    QTest::newRow("int at minimum, inclusive")
        << true << count14 << AlgorithmLimits{{"count", range(14, std::nullopt)}} << Verdict::Ok << "";
    QTest::newRow("int at maximum, inclusive")
        << true << count14 << AlgorithmLimits{{"count", range(std::nullopt, 14)}} << Verdict::Ok << "";
    QTest::newRow("int above maximum") << true << count14 << AlgorithmLimits{{"count", range(std::nullopt, 13)}}
                                       << Verdict::Ng << "count=14>13";
    QTest::newRow("int within both") << true << count14 << AlgorithmLimits{{"count", range(10, 20)}} << Verdict::Ok
                                     << "";
    QTest::newRow("double below") << true << width << AlgorithmLimits{{"width", range(2.75, 3)}} << Verdict::Ng
                                  << "width=2.5<2.75";
    QTest::newRow("double within") << true << width << AlgorithmLimits{{"width", range(2.5, 2.5)}} << Verdict::Ok << "";
    QTest::newRow("double NaN") << true
                                << QList<JudgedOutput>{{"width", rk::kDoubleOutput,
                                                        std::numeric_limits<double>::quiet_NaN()}}
                                << AlgorithmLimits{{"width", range(0, std::nullopt)}} << Verdict::Ng << "width=nan";
    QTest::newRow("bool must be true, is")
        << true << flag << AlgorithmLimits{{"found", mustBe(BoolLimit::MustBeTrue)}} << Verdict::Ok << "";
    QTest::newRow("bool must be false, is true")
        << true << flag << AlgorithmLimits{{"found", mustBe(BoolLimit::MustBeFalse)}} << Verdict::Ng
        << "found=true(须为假)";
    QTest::newRow("range on a boolean does not decide")
        << true << flag << AlgorithmLimits{{"found", range(5, 6)}} << Verdict::Ok << "";
    QTest::newRow("limit on a string does not decide")
        << true << text << AlgorithmLimits{{"name", range(5, 6)}} << Verdict::Ok << "";
    QTest::newRow("limited output missing")
        << true << count14 << AlgorithmLimits{{"holes", range(1, 2)}} << Verdict::Ng << "holes=?";
    QTest::newRow("unlimited outputs never decide")
        << true << count14 + width << AlgorithmLimits{{"width", range(2, 3)}} << Verdict::Ok << "";
    QTest::newRow("second limit fails") << true << count14 + flag
                                        << AlgorithmLimits{{"count", range(14, 14)},
                                                           {"found", mustBe(BoolLimit::MustBeFalse)}}
                                        << Verdict::Ng << "found=true(须为假)";
}

void TestLimits::rule()
{
    QFETCH(bool, succeeded);
    QFETCH(QList<JudgedOutput>, outputs);
    QFETCH(AlgorithmLimits, limits);
    QFETCH(Verdict, verdict);
    QFETCH(QString, failed);
    const rk::Judgement j = rk::judgeRun(succeeded, outputs, limits);
    QCOMPARE(j.verdict, verdict);
    QCOMPARE(j.failedLimit, failed);
}

void TestLimits::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("limits.json");
    rk::LimitsFile file(path);
    QVERIFY(file.load());
    const AlgorithmLimits board{{"count", range(15, 15)}, {"found", mustBe(BoolLimit::MustBeTrue)}};
    const AlgorithmLimits washer{{"radius", range(std::nullopt, 12.25)}, {"ok", mustBe(BoolLimit::MustBeFalse)}};
    QVERIFY(file.setLimits("board-holes", 3, board));
    QVERIFY(file.setLimits("washer centre", -2, washer));

    rk::LimitsFile again(path);
    QVERIFY(again.load());
    QCOMPARE(again.limits("board-holes", 3), board);
    QCOMPARE(again.limits("washer centre", -2), washer);
    QVERIFY(again.limits("board-holes", 4).isEmpty());
    QVERIFY(again.limits("other", 3).isEmpty());
    QVERIFY(again.book() == file.book());
}

void TestLimits::emptyLimitsRemoveTheAlgorithm()
{
    rk::LimitsBook book;
    book.setLimits("t", 1, {{"count", range(1, std::nullopt)}});
    QVERIFY(!book.isEmpty());
    book.setLimits("t", 1, {{"count", OutputLimit()}});
    QVERIFY(book.isEmpty());
    QVERIFY(book.limits("t", 1).isEmpty());
}

void TestLimits::brokenFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not JSON") << QByteArray("{\"tasks\": ");
    QTest::newRow("array") << QByteArray("[1, 2]");
    QTest::newRow("no tasks") << QByteArray("{\"limits\": {}}");
    QTest::newRow("task not an object") << QByteArray("{\"tasks\": {\"t\": 3}}");
    QTest::newRow("id not a number") << QByteArray("{\"tasks\": {\"t\": {\"one\": {}}}}");
    QTest::newRow("id with padding") << QByteArray("{\"tasks\": {\"t\": {\"01\": {}}}}");
    QTest::newRow("bound a text") << QByteArray("{\"tasks\": {\"t\": {\"1\": {\"count\": {\"min\": \"3\"}}}}}");
    QTest::newRow("mustBe a number") << QByteArray("{\"tasks\": {\"t\": {\"1\": {\"ok\": {\"mustBe\": 1}}}}}");
    QTest::newRow("limit not an object") << QByteArray("{\"tasks\": {\"t\": {\"1\": {\"count\": 5}}}}");
}

void TestLimits::brokenFile()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("limits.json");
    writeAll(path, bytes);
    rk::LimitsFile file(path);
    QVERIFY(!file.load());
    QVERIFY(file.error().startsWith(path));
    QVERIFY(file.book().isEmpty());
    QVERIFY(!file.brokenReported());
    QString why;
    QVERIFY(!rk::LimitsBook::fromJson(bytes, &why));
    QVERIFY(!why.isEmpty());
}

void TestLimits::brokenFileKeptUntilChange()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("limits.json");
    const QByteArray broken("{\"tasks\": {\"t\": {\"1\": {\"count\": {\"min\": true}}}}}");
    writeAll(path, broken);
    rk::LimitsFile file(path);
    QVERIFY(!file.load());
    file.markReported();
    QVERIFY(file.brokenReported());
    // Reading it again changes nothing on disk.
    QVERIFY(!file.load());
    QCOMPARE(readAll(path), broken);
    // The next change replaces it with a good file holding only that change.
    QVERIFY(file.setLimits("t", 2, {{"count", range(1, 2)}}));
    QVERIFY(file.error().isEmpty());
    rk::LimitsFile again(path);
    QVERIFY(again.load());
    QCOMPARE(again.limits("t", 2), (AlgorithmLimits{{"count", range(1, 2)}}));
    QVERIFY(again.limits("t", 1).isEmpty());
}

void TestLimits::missingFileIsEmpty()
{
    QTemporaryDir dir;
    rk::LimitsFile file(dir.filePath("none.json"));
    QVERIFY(file.load());
    QVERIFY(file.error().isEmpty());
    QVERIFY(file.book().isEmpty());
    QVERIFY(!QFile::exists(dir.filePath("none.json")));
}

void TestLimits::unwritableFile()
{
    QTemporaryDir dir;
    rk::LimitsFile file(dir.filePath("no/such/folder/limits.json"));
    QVERIFY(file.load());
    QString why;
    QVERIFY(!file.setLimits("t", 1, {{"count", range(1, 2)}}, &why));
    QVERIFY(why.contains("limits.json"));
    // The change is kept for this session.
    QCOMPARE(file.limits("t", 1), (AlgorithmLimits{{"count", range(1, 2)}}));
}

QTEST_GUILESS_MAIN(TestLimits)
#include "test_limits.moc"
