// SPDX-License-Identifier: Apache-2.0
// Declared ranges of algorithm inputs: which declarations a load refuses, and the attribute
// keys a checked one gives its parameter record.
#include "host/paramrange.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace rkhost;

namespace {

RkAlgoParamDesc declared(int type, double defaultNumber, double minimum, double maximum, double step)
{
    RkAlgoParamDesc d{};
    d.name = "x";
    d.type = type;
    d.defaultNumber = defaultNumber;
    d.minimum = minimum;
    d.maximum = maximum;
    d.step = step;
    return d;
}

} // namespace

class TestParamRange : public QObject {
    Q_OBJECT
private slots:
    void declarationsChecked_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("defaultNumber");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("reason"); // empty: accepted
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("no range") << int(RKALGO_INT) << 5.0 << 0.0 << 0.0 << 0.0 << QString();
        QTest::newRow("step only") << int(RKALGO_DOUBLE) << 5.0 << 0.0 << 0.0 << 0.5 << QString();
        QTest::newRow("default on the edge") << int(RKALGO_INT) << 255.0 << 0.0 << 255.0 << 1.0 << QString();
        QTest::newRow("negative range") << int(RKALGO_DOUBLE) << -2.0 << -5.0 << -1.0 << 0.0 << QString();
        QTest::newRow("inverted") << int(RKALGO_DOUBLE) << 1.0 << 10.0 << 0.0 << 0.0 << "empty range 10 to 0";
        QTest::newRow("a single value") << int(RKALGO_DOUBLE) << 3.0 << 3.0 << 3.0 << 0.0 << "empty range 3 to 3";
        QTest::newRow("no whole number inside") << int(RKALGO_INT) << 0.0 << 0.2 << 0.8 << 0.0 << "empty range";
        QTest::newRow("default outside") << int(RKALGO_INT) << 300.0 << 0.0 << 255.0 << 1.0
                                         << "default 300 outside its range 0 to 255";
        QTest::newRow("negative step") << int(RKALGO_DOUBLE) << 1.0 << 0.0 << 2.0 << -0.1 << "negative step";
        QTest::newRow("infinite maximum") << int(RKALGO_DOUBLE) << 1.0 << 0.0 << inf << 0.0 << "not a finite number";
        QTest::newRow("nan step") << int(RKALGO_INT) << 1.0 << 0.0 << 2.0 << std::nan("") << "not a finite number";
        QTest::newRow("other types unchecked") << int(RKALGO_STRING) << 0.0 << 10.0 << 0.0 << -1.0 << QString();
    }
    void declarationsChecked()
    {
        QFETCH(int, type);
        QFETCH(double, defaultNumber);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, step);
        QFETCH(QString, reason);
        QString why;
        const bool ok = checkDeclaredRange(declared(type, defaultNumber, minimum, maximum, step), &why);
        QCOMPARE(ok, reason.isEmpty());
        if (!ok) {
            QVERIFY2(why.contains(reason), qPrintable(why));
            QVERIFY2(why.contains("\"x\""), qPrintable(why));
        }
    }

    void attributesFromDeclaration_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("step");
        QTest::addColumn<QVariantMap>("attributes");
        QTest::newRow("none") << int(RKALGO_INT) << 0.0 << 0.0 << 0.0 << QVariantMap();
        QTest::newRow("int range and step")
            << int(RKALGO_INT) << 0.0 << 255.0 << 1.0 << QVariantMap{{"min", 0}, {"max", 255}, {"step", 1}};
        QTest::newRow("int range rounded inwards")
            << int(RKALGO_INT) << -2.5 << 9.7 << 0.0 << QVariantMap{{"min", -2}, {"max", 9}};
        QTest::newRow("int range kept within 32 bits")
            << int(RKALGO_INT) << -1e12 << 1e12 << 0.0
            << QVariantMap{{"min", std::numeric_limits<int>::min()}, {"max", std::numeric_limits<int>::max()}};
        QTest::newRow("int step at least 1") << int(RKALGO_INT) << 0.0 << 0.0 << 0.3 << QVariantMap{{"step", 1}};
        QTest::newRow("int step rounded") << int(RKALGO_INT) << 0.0 << 0.0 << 4.6 << QVariantMap{{"step", 5}};
        QTest::newRow("double range and step")
            << int(RKALGO_DOUBLE) << 0.0 << 10.0 << 0.25
            << QVariantMap{{"min", 0.0}, {"max", 10.0}, {"step", 0.25}, {"decimals", 2}};
        QTest::newRow("double range only")
            << int(RKALGO_DOUBLE) << -1.0 << 1.0 << 0.0 << QVariantMap{{"min", -1.0}, {"max", 1.0}};
        QTest::newRow("other types none") << int(RKALGO_BOOLEAN) << 0.0 << 1.0 << 1.0 << QVariantMap();
    }
    void attributesFromDeclaration()
    {
        QFETCH(int, type);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, step);
        QFETCH(QVariantMap, attributes);
        const QVariantMap made = rangeAttributes(declared(type, 0, minimum, maximum, step));
        QCOMPARE(made, attributes);
        // INT keys are whole numbers, DOUBLE keys doubles, as the records' values are.
        for (auto it = made.cbegin(); it != made.cend(); ++it)
            QCOMPARE(int(it.value().userType()),
                     type == RKALGO_INT || it.key() == "decimals" ? int(QMetaType::Int) : int(QMetaType::Double));
    }

    void decimalsOfStep_data()
    {
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("decimals");
        QTest::newRow("whole") << 5.0 << 0;
        QTest::newRow("tenth") << 0.1 << 1;
        QTest::newRow("quarter") << 0.25 << 2;
        QTest::newRow("two and a half") << 2.5 << 1;
        QTest::newRow("hundredth") << 0.01 << 2;
        QTest::newRow("thousandth sum") << 0.001 * 3 << 3;
        QTest::newRow("third keeps the most") << 1.0 / 3.0 << 12;
        QTest::newRow("no step") << 0.0 << 0;
    }
    void decimalsOfStep()
    {
        QFETCH(double, step);
        QFETCH(int, decimals);
        QCOMPARE(stepDecimals(step), decimals);
    }
};

QTEST_MAIN(TestParamRange)
#include "test_paramrange.moc"
