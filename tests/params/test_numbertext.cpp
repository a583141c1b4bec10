// SPDX-License-Identifier: Apache-2.0
// Numeric value texts of every numeric type: good, bad, empty, huge and decimal-comma texts, read
// and validated in the C locale whatever the desktop's locale is.
#include "params/numbertext.h"

#include <rkdesigner/rkparaminfo.h>

#include <QLocale>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QValidator>
#include <QtTest>

#include <memory>

using rk::NumberLimits;
using rk::NumberTextStatus;

Q_DECLARE_METATYPE(NumberTextStatus)
Q_DECLARE_METATYPE(QValidator::State)

class TestNumberText : public QObject {
    Q_OBJECT
private slots:
    // A desktop whose decimal separator is a comma: none of the results may depend on it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void read_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<NumberTextStatus>("status");
        QTest::addColumn<QVariant>("value");
        using S = NumberTextStatus;
        const QVariant none;

        QTest::newRow("int") << int(INT) << "12" << S::Value << QVariant(12);
        QTest::newRow("int negative, blanks") << int(INT) << " -7 " << S::Value << QVariant(-7);
        QTest::newRow("int largest") << int(INT) << "2147483647" << S::Value << QVariant(2147483647);
        QTest::newRow("int trailing letter") << int(INT) << "12x" << S::Invalid << none;
        QTest::newRow("int fraction") << int(INT) << "1.5" << S::Invalid << none;
        QTest::newRow("int group comma") << int(INT) << "1,000" << S::Invalid << none;
        QTest::newRow("int empty") << int(INT) << "" << S::Empty << none;
        QTest::newRow("int blanks only") << int(INT) << "   " << S::Empty << none;
        QTest::newRow("int one past largest") << int(INT) << "2147483648" << S::OutOfRange << none;
        QTest::newRow("int huge") << int(INT) << "99999999999999999999999" << S::OutOfRange << none;

        QTest::newRow("double") << int(DOUBLE) << "1.5" << S::Value << QVariant(1.5);
        QTest::newRow("double exponent") << int(DOUBLE) << "-2.5e-3" << S::Value << QVariant(-0.0025);
        QTest::newRow("double whole") << int(DOUBLE) << "100" << S::Value << QVariant(100.0);
        QTest::newRow("double decimal comma") << int(DOUBLE) << "1,5" << S::Invalid << none;
        QTest::newRow("double letters") << int(DOUBLE) << "abc" << S::Invalid << none;
        QTest::newRow("double two points") << int(DOUBLE) << "1.2.3" << S::Invalid << none;
        QTest::newRow("double empty") << int(DOUBLE) << "" << S::Empty << none;
        QTest::newRow("double huge") << int(DOUBLE) << "1e400" << S::OutOfRange << none;
        QTest::newRow("double nan") << int(DOUBLE) << "nan" << S::Invalid << none;
        QTest::newRow("double inf") << int(DOUBLE) << "inf" << S::Invalid << none;

        QTest::newRow("point display text") << int(POINT) << "(3,4)" << S::Value << QVariant(QPoint(3, 4));
        QTest::newRow("point bare, blanks") << int(POINT) << " -3 , 4 " << S::Value << QVariant(QPoint(-3, 4));
        QTest::newRow("point fraction") << int(POINT) << "(3.5,4)" << S::Invalid << none;
        QTest::newRow("point one number") << int(POINT) << "(3)" << S::Invalid << none;
        QTest::newRow("point three numbers") << int(POINT) << "1,2,3" << S::Invalid << none;
        QTest::newRow("point empty") << int(POINT) << "" << S::Empty << none;
        QTest::newRow("point huge") << int(POINT) << "(1,3000000000)" << S::OutOfRange << none;

        QTest::newRow("pointf") << int(POINTF) << "(1.5,2)" << S::Value << QVariant(QPointF(1.5, 2));
        QTest::newRow("pointf decimal commas") << int(POINTF) << "(1,5;2,5)" << S::Invalid << none;
        QTest::newRow("pointf letters") << int(POINTF) << "(x,y)" << S::Invalid << none;
        QTest::newRow("pointf empty") << int(POINTF) << "" << S::Empty << none;
        QTest::newRow("pointf huge") << int(POINTF) << "(1e999,0)" << S::OutOfRange << none;

        QTest::newRow("rect") << int(RECT) << "(0,0,640,480)" << S::Value << QVariant(QRect(0, 0, 640, 480));
        QTest::newRow("rect three numbers") << int(RECT) << "(0,0,640)" << S::Invalid << none;
        QTest::newRow("rect letter") << int(RECT) << "(0,0,64o,480)" << S::Invalid << none;
        QTest::newRow("rect empty") << int(RECT) << "" << S::Empty << none;
        QTest::newRow("rect huge") << int(RECT) << "(0,0,99999999999,1)" << S::OutOfRange << none;

        QTest::newRow("rectf") << int(RECTF) << "0.5, 1, 2e1, 3" << S::Value << QVariant(QRectF(0.5, 1, 20, 3));
        QTest::newRow("rectf decimal comma") << int(RECTF) << "(0,5 1 2 3)" << S::Invalid << none;
        QTest::newRow("rectf empty") << int(RECTF) << " " << S::Empty << none;
        QTest::newRow("rectf huge") << int(RECTF) << "(0,0,1,-1e500)" << S::OutOfRange << none;

        QTest::newRow("string is not numeric") << int(STRING) << "12" << S::Invalid << none;
        QTest::newRow("boolean is not numeric") << int(BOOLEAN) << "1" << S::Invalid << none;
        QTest::newRow("code 16") << 16 << "1" << S::Invalid << none;
    }

    void read()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(NumberTextStatus, status);
        QFETCH(QVariant, value);
        const rk::NumberText read = rk::readNumberText(type, text);
        QCOMPARE(read.status, status);
        QCOMPARE(read.acceptable(), status == NumberTextStatus::Value || status == NumberTextStatus::Empty);
        QCOMPARE(read.value.userType(), value.userType());
        QCOMPARE(read.value, value);
    }

    void limits_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<NumberTextStatus>("status");
        using S = NumberTextStatus;
        QTest::newRow("int at minimum") << int(INT) << "-5" << S::Value;
        QTest::newRow("int below minimum") << int(INT) << "-6" << S::OutOfRange;
        QTest::newRow("int at maximum") << int(INT) << "10" << S::Value;
        QTest::newRow("int above maximum") << int(INT) << "11" << S::OutOfRange;
        QTest::newRow("int bad text stays invalid") << int(INT) << "11x" << S::Invalid;
        QTest::newRow("double inside") << int(DOUBLE) << "9.99" << S::Value;
        QTest::newRow("double just above") << int(DOUBLE) << "10.01" << S::OutOfRange;
        QTest::newRow("double below") << int(DOUBLE) << "-5.5" << S::OutOfRange;
        QTest::newRow("empty is still empty") << int(DOUBLE) << "" << S::Empty;
    }

    void limits()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(NumberTextStatus, status);
        NumberLimits limits;
        limits.minimum = -5;
        limits.maximum = 10;
        QCOMPARE(rk::readNumberText(type, text, limits).status, status);
    }

    void validator_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QValidator::State>("state");
        QTest::newRow("int digits") << int(INT) << "12" << QValidator::Acceptable;
        QTest::newRow("int letter") << int(INT) << "12x" << QValidator::Invalid;
        QTest::newRow("int lone sign") << int(INT) << "-" << QValidator::Intermediate;
        QTest::newRow("int group comma") << int(INT) << "1,000" << QValidator::Invalid;
        QTest::newRow("double point") << int(DOUBLE) << "1.5" << QValidator::Acceptable;
        QTest::newRow("double exponent") << int(DOUBLE) << "1e-3" << QValidator::Acceptable;
        QTest::newRow("double decimal comma") << int(DOUBLE) << "1,5" << QValidator::Invalid;
        QTest::newRow("double letter") << int(DOUBLE) << "1.5a" << QValidator::Invalid;
        QTest::newRow("point typed halfway") << int(POINT) << "(3," << QValidator::Intermediate;
        QTest::newRow("point whole") << int(POINT) << "(3,4)" << QValidator::Acceptable;
        QTest::newRow("point letter") << int(POINT) << "(3,x" << QValidator::Invalid;
        QTest::newRow("rectf whole") << int(RECTF) << "(0.5,1,2,3)" << QValidator::Acceptable;
        QTest::newRow("rect fraction") << int(RECT) << "(0.5" << QValidator::Invalid;
    }

    void validator()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QValidator::State, state);
        QObject owner;
        QValidator* v = rk::createNumberValidator(type, &owner);
        QVERIFY(v);
        QCOMPARE(v->parent(), &owner);
        int pos = text.size();
        QCOMPARE(v->validate(text, pos), state);
    }

    void noValidatorForOtherTypes_data()
    {
        QTest::addColumn<int>("type");
        for (int type : {int(BOOLEAN), int(STRING), int(IMAGE), int(ROI), int(MAT), int(LIST_INT), 16})
            QTest::newRow(QByteArray::number(type).constData()) << type;
    }

    void noValidatorForOtherTypes()
    {
        QFETCH(int, type);
        QObject owner;
        QCOMPARE(rk::createNumberValidator(type, &owner), static_cast<QValidator*>(nullptr));
        QVERIFY(!rk::isNumericParamType(type));
    }
};

QTEST_MAIN(TestNumberText)
#include "test_numbertext.moc"
