// SPDX-License-Identifier: Apache-2.0
// Ranges read from a record's attributes: the bounds in effect, step and decimals, what is
// ignored, and the range text of the refusal message.
#include "params/paramrange.h"

#include <rkdesigner/rkparaminfo.h>

#include <QtTest>

#include <limits>

class TestRangeAttributes : public QObject {
    Q_OBJECT
private slots:
    void readsAttributes_data();
    void readsAttributes();
};

void TestRangeAttributes::readsAttributes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantMap>("attributes");
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");
    QTest::addColumn<double>("step");  // 0: none declared
    QTest::addColumn<int>("decimals"); // -1: none declared
    QTest::addColumn<QString>("text");
    const double intMin = std::numeric_limits<int>::min();
    const double intMax = std::numeric_limits<int>::max();
    const double realMax = std::numeric_limits<double>::max();
    using M = QVariantMap;
    const QString k_min = QStringLiteral("min"), k_max = QStringLiteral("max"), k_step = QStringLiteral("step"),
                  k_dec = QStringLiteral("decimals");

    QTest::newRow("int none") << int(INT) << M() << intMin << intMax << 0.0 << -1 << "-2147483648 ~ 2147483647";
    QTest::newRow("int all") << int(INT) << M{{k_min, 0}, {k_max, 255}, {k_step, 5}} << 0.0 << 255.0 << 5.0 << -1
                             << "0 ~ 255";
    QTest::newRow("int fractional bounds round inward")
        << int(INT) << M{{k_min, 0.5}, {k_max, 9.9}} << 1.0 << 9.0 << 0.0 << -1 << "1 ~ 9";
    QTest::newRow("int bounds beyond the type are the type's")
        << int(INT) << M{{k_min, -1e12}, {k_max, 1e12}} << intMin << intMax << 0.0 << -1 << "-2147483648 ~ 2147483647";
    QTest::newRow("int step rounds to a whole step")
        << int(INT) << M{{k_step, 0.2}} << intMin << intMax << 1.0 << -1 << "-2147483648 ~ 2147483647";
    QTest::newRow("int decimals ignored")
        << int(INT) << M{{k_dec, 2}} << intMin << intMax << 0.0 << -1 << "-2147483648 ~ 2147483647";
    QTest::newRow("numeric texts") << int(INT) << M{{k_min, QStringLiteral("-3")}, {k_max, QStringLiteral("3")}} << -3.0
                                   << 3.0 << 0.0 << -1 << "-3 ~ 3";
    QTest::newRow("not numbers ignored") << int(INT)
                                         << M{{k_min, QStringLiteral("low")},
                                              {k_max, QVariantList{1}},
                                              {k_step, QStringLiteral("x")}}
                                         << intMin << intMax << 0.0 << -1 << "-2147483648 ~ 2147483647";
    QTest::newRow("minimum above maximum ignored")
        << int(INT) << M{{k_min, 10}, {k_max, 1}} << intMin << intMax << 0.0 << -1 << "-2147483648 ~ 2147483647";
    QTest::newRow("double all") << int(DOUBLE) << M{{k_min, -0.5}, {k_max, 2.25}, {k_step, 0.05}, {k_dec, 3}} << -0.5
                                << 2.25 << 0.05 << 3 << "-0.5 ~ 2.25";
    QTest::newRow("double only a maximum") << int(DOUBLE) << M{{k_max, 1}} << std::numeric_limits<double>::lowest()
                                           << 1.0 << 0.0 << -1 << "-1.79769313486e+308 ~ 1";
    QTest::newRow("double step not positive, decimals not whole")
        << int(DOUBLE) << M{{k_step, 0}, {k_dec, 1.5}} << -realMax << realMax << 0.0 << -1
        << "-1.79769313486e+308 ~ 1.79769313486e+308";
    QTest::newRow("double decimals beyond 15") << int(DOUBLE) << M{{k_dec, 16}} << -realMax << realMax << 0.0 << -1
                                               << "-1.79769313486e+308 ~ 1.79769313486e+308";
    QTest::newRow("double infinite bound ignored")
        << int(DOUBLE) << M{{k_min, std::numeric_limits<double>::infinity()}} << -realMax << realMax << 0.0 << -1
        << "-1.79769313486e+308 ~ 1.79769313486e+308";
}

void TestRangeAttributes::readsAttributes()
{
    QFETCH(int, type);
    QFETCH(QVariantMap, attributes);
    QFETCH(double, lowest);
    QFETCH(double, highest);
    QFETCH(double, step);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    const rk::ParamRange range = rk::paramRange(type, attributes);
    QCOMPARE(range.lowest(type), lowest);
    QCOMPARE(range.highest(type), highest);
    QCOMPARE(range.step.value_or(0.0), step);
    QCOMPARE(range.decimals.value_or(-1), decimals);
    QCOMPARE(rk::rangeText(type, range), text);
}

QTEST_MAIN(TestRangeAttributes)
#include "test_rangeattributes.moc"
