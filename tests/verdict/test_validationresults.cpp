// SPDX-License-Identifier: Apache-2.0
// What a validation run reports: the summary against the labels, the flips against the run
// before, the CSV, the JSON lines of headless runs, and the live counts.
#include "verdict/csv.h"
#include "verdict/validation.h"

#include <QtTest>

using rk::Flip;
using rk::Label;
using rk::ValidationRow;
using rk::Verdict;

Q_DECLARE_METATYPE(rk::Label)
Q_DECLARE_METATYPE(rk::Verdict)
Q_DECLARE_METATYPE(rk::Flip)
Q_DECLARE_METATYPE(QList<rk::Verdict>)

namespace {

ValidationRow row(const QString& file, Label label, Verdict verdict)
{
    ValidationRow r;
    r.file = file;
    r.label = label;
    r.verdict = verdict;
    return r;
}

} // namespace

class TestValidationResults : public QObject {
    Q_OBJECT
private slots:
    void flips_data();
    void flips();
    void summary();
    void summaryAfterLimitChange();
    void csvField_data();
    void csvField();
    void csvTable();
    void rowJsonRoundTrip();
    void rowJsonRejects_data();
    void rowJsonRejects();
    void liveCounts_data();
    void liveCounts();
};

void TestValidationResults::flips_data()
{
    QTest::addColumn<Label>("label");
    QTest::addColumn<Verdict>("before");
    QTest::addColumn<Verdict>("now");
    QTest::addColumn<Flip>("flip");
    QTest::addColumn<QString>("mark");
    QTest::newRow("unchanged") << Label::Ok << Verdict::Ng << Verdict::Ng << Flip::None << "";
    QTest::newRow("false reject fixed") << Label::Ok << Verdict::Ng << Verdict::Ok << Flip::Better << "▲";
    QTest::newRow("defect now missed") << Label::Ng << Verdict::Ng << Verdict::Ok << Flip::Worse << "▼";
    QTest::newRow("error now caught") << Label::Ng << Verdict::Error << Verdict::Ng << Flip::Better << "▲";
    QTest::newRow("good part now errors") << Label::Ok << Verdict::Ok << Verdict::Error << Flip::Worse << "▼";
    QTest::newRow("wrong either way") << Label::Ok << Verdict::Ng << Verdict::Error << Flip::Changed << "●";
    QTest::newRow("unlabelled") << Label::None << Verdict::Ok << Verdict::Ng << Flip::Changed << "●";
    QTest::newRow("unlabelled unchanged") << Label::None << Verdict::Ok << Verdict::Ok << Flip::None << "";
}

void TestValidationResults::flips()
{
    QFETCH(Label, label);
    QFETCH(Verdict, before);
    QFETCH(Verdict, now);
    QFETCH(Flip, flip);
    QFETCH(QString, mark);
    QCOMPARE(rk::flipOf(label, before, now), flip);
    QCOMPARE(rk::flipMark(flip), mark);
}

void TestValidationResults::summary()
{
    const QList<ValidationRow> rows{row("a", Label::Ok, Verdict::Ok),    row("b", Label::Ok, Verdict::Ng),
                                    row("c", Label::Ng, Verdict::Ok),    row("d", Label::Ng, Verdict::Ng),
                                    row("e", Label::Ng, Verdict::Error), row("f", Label::None, Verdict::Ng),
                                    row("g", Label::Ok, Verdict::None)};
    const rk::ValidationCounts c = rk::countRows(rows);
    QCOMPARE(c.total, 7);
    QCOMPARE(c.ok, 2);
    QCOMPARE(c.ng, 3);
    QCOMPARE(c.error, 1);
    QCOMPARE(c.disagree, 4);
    QCOMPARE(c.falseReject, 1);
    QCOMPARE(c.missed, 1);
    QCOMPARE(rk::summaryText(c), QStringLiteral("共 7 张：OK 2，NG 3，错误 1；与标签不符 4（误判 1，漏检 1）"));
    QCOMPARE(rk::summaryJson(c).value("agrees").toBool(), false);
    QCOMPARE(rk::summaryJson(rk::countRows({rows[0], rows[3], rows[5]})).value("agrees").toBool(), true);
}

void TestValidationResults::summaryAfterLimitChange()
{
    // A lower minimum lets two good parts pass and one defect through; one unlabelled row changes.
    const QList<ValidationRow> before{row("1", Label::Ok, Verdict::Ng), row("2", Label::Ok, Verdict::Ng),
                                      row("3", Label::Ng, Verdict::Ng), row("4", Label::None, Verdict::Ng),
                                      row("5", Label::Ok, Verdict::Ok)};
    const QList<ValidationRow> after{row("1", Label::Ok, Verdict::Ok), row("2", Label::Ok, Verdict::Ok),
                                     row("3", Label::Ng, Verdict::Ok), row("4", Label::None, Verdict::Ok),
                                     row("5", Label::Ok, Verdict::Ok), row("6", Label::Ng, Verdict::Ok)};
    const rk::FlipCounts f = rk::countFlips(before, after);
    QCOMPARE(f.changed, 4);
    QCOMPARE(f.better, 2);
    QCOMPARE(f.worse, 1);
    QCOMPARE(rk::flipSummaryText(f), QStringLiteral("与上次相比：4 张改变（变好 2，变坏 1）"));
}

void TestValidationResults::csvField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "OK/a.png"
                           << "OK/a.png";
    QTest::newRow("comma") << "a,b.png"
                           << "\"a,b.png\"";
    QTest::newRow("quote") << "a\"b"
                           << "\"a\"\"b\"";
    QTest::newRow("line break") << "a\nb"
                                << "\"a\nb\"";
    QTest::newRow("formula") << "=HYPERLINK(1)"
                             << "'=HYPERLINK(1)";
    QTest::newRow("formula with comma") << "=SUM(1,2)"
                                        << "\"'=SUM(1,2)\"";
    QTest::newRow("at sign") << "@cmd"
                             << "'@cmd";
    QTest::newRow("negative number stays") << "-3.5"
                                           << "-3.5";
    QTest::newRow("Chinese") << "错误"
                             << "错误";
    QTest::newRow("empty") << ""
                           << "";
}

void TestValidationResults::csvField()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(rk::csvField(text), field);
}

void TestValidationResults::csvTable()
{
    ValidationRow a = row("OK/a.png", Label::Ok, Verdict::Ok);
    a.outputNames = QStringList{"count", "width"};
    a.values = QStringList{"15", "2.5"};
    a.ms = 12.34;
    ValidationRow b = row("x,y.png", Label::None, Verdict::Error);
    b.ms = 1;
    // Outputs by name: a row of another algorithm's outputs keeps the columns.
    ValidationRow c = row("NG/c.png", Label::Ng, Verdict::Ng);
    c.outputNames = QStringList{"width", "count"};
    c.values = QStringList{"1", "14"};
    const QByteArray csv = rk::validationCsv({"count", "width"}, {a, b, c});
    QCOMPARE(QString::fromUtf8(csv), QStringLiteral("file,label,verdict,count,width,ms\n"
                                                    "OK/a.png,OK,OK,15,2.5,12.3\n"
                                                    "\"x,y.png\",,错误,,,1.0\n"
                                                    "NG/c.png,NG,NG,14,1,0.0\n"));
}

void TestValidationResults::rowJsonRoundTrip()
{
    ValidationRow r = row("NG/deep/c.png", Label::Ng, Verdict::Error);
    r.outputNames = QStringList{"count", "found"};
    r.values = QStringList{"3", "TRUE"};
    r.ms = 20.5;
    r.error = "crashed";
    const std::optional<ValidationRow> back = rk::rowFromJson(rk::rowJson(r));
    QVERIFY(back);
    QCOMPARE(back->file, r.file);
    QCOMPARE(back->label, r.label);
    QCOMPARE(back->verdict, r.verdict);
    QCOMPARE(back->outputNames, r.outputNames);
    QCOMPARE(back->values, r.values);
    QCOMPARE(back->ms, r.ms);
    QCOMPARE(back->error, r.error);
    QCOMPARE(rk::rowJson(r).value("verdict").toString(), QStringLiteral("error"));

    ValidationRow ng = row("b.png", Label::Ok, Verdict::Ng);
    ng.failedLimit = "count=14<15";
    const std::optional<ValidationRow> ngBack = rk::rowFromJson(rk::rowJson(ng));
    QVERIFY(ngBack);
    QCOMPARE(ngBack->verdict, Verdict::Ng);
    QCOMPARE(ngBack->failedLimit, ng.failedLimit);
}

void TestValidationResults::rowJsonRejects_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("summary line") << QByteArray("{\"summary\": true, \"total\": 3}");
    QTest::newRow("file a number") << QByteArray("{\"file\": 3, \"verdict\": \"OK\", \"outputs\": {}}");
    QTest::newRow("no outputs") << QByteArray("{\"file\": \"a\", \"verdict\": \"OK\"}");
}

void TestValidationResults::rowJsonRejects()
{
    QFETCH(QByteArray, json);
    QVERIFY(!rk::rowFromJson(QJsonDocument::fromJson(json).object()));
}

void TestValidationResults::liveCounts_data()
{
    QTest::addColumn<QList<Verdict>>("verdicts");
    QTest::addColumn<QString>("text");
    QTest::newRow("none yet") << QList<Verdict>() << "OK 0  NG 0  合格率 - %";
    QTest::newRow("mixed") << QList<Verdict>{Verdict::Ok, Verdict::Ok, Verdict::Ng, Verdict::None}
                           << "OK 2  NG 1  合格率 66.7 %";
    QList<Verdict> line;
    for (int i = 0; i < 1204; ++i)
        line.append(Verdict::Ok);
    for (int i = 0; i < 17; ++i)
        line.append(Verdict::Ng);
    QTest::newRow("thousands grouped") << line << "OK 1,204  NG 17  合格率 98.6 %";
    QTest::newRow("error counts as NG") << QList<Verdict>{Verdict::Ok, Verdict::Error} << "OK 1  NG 1  合格率 50.0 %";
}

void TestValidationResults::liveCounts()
{
    QFETCH(QList<Verdict>, verdicts);
    QFETCH(QString, text);
    rk::LiveCounts counts;
    for (Verdict v : verdicts)
        counts.add(v);
    QCOMPARE(counts.text(), text);
    counts.reset();
    QCOMPARE(counts.okCount() + counts.ngCount(), 0);
}

QTEST_GUILESS_MAIN(TestValidationResults)
#include "test_validationresults.moc"
