// SPDX-License-Identifier: Apache-2.0
// Rules between parameter values and the parameter dialog's inputs.
#include "params/paramvalue.h"
#include "support/roidata.h"

#include <QImage>
#include <QPoint>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(rk::ParamValueControls)

class TestParamValue : public QObject {
    Q_OBJECT
private slots:
    // Runs before each row, so a missing temporary directory fails the row before its body starts.
    void init() { QVERIFY(dir.isValid()); }

    void controls_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<rk::ParamValueControls>("controls");
        QTest::addColumn<bool>("hasEditor");
        using C = rk::ParamValueControls;
        QTest::newRow("INT") << 0 << C::TextRow << true;
        QTest::newRow("BOOLEAN") << 1 << C::BoolChoice << true;
        QTest::newRow("STRING") << 2 << C::TextRow << true;
        QTest::newRow("DOUBLE") << 3 << C::TextRow << true;
        QTest::newRow("IMAGE") << 4 << C::TextRow << false;
        QTest::newRow("POINT") << 5 << C::Unchanged << false;
        QTest::newRow("POINTF") << 6 << C::Unchanged << false;
        QTest::newRow("RECT") << 7 << C::Unchanged << false;
        QTest::newRow("RECTF") << 8 << C::Unchanged << false;
        QTest::newRow("ROI") << 9 << C::RoiButton << true;
        QTest::newRow("MAT") << 10 << C::Unchanged << false;
        QTest::newRow("LIST_INT") << 11 << C::Unchanged << false;
        QTest::newRow("LIST_DOUBLE") << 14 << C::Unchanged << false;
        QTest::newRow("USER") << 15 << C::Unchanged << false;
        QTest::newRow("16") << 16 << C::Unchanged << false;
        QTest::newRow("-1") << -1 << C::Unchanged << false;
    }

    void controls()
    {
        QFETCH(int, type);
        QFETCH(rk::ParamValueControls, controls);
        QFETCH(bool, hasEditor);
        QCOMPARE(rk::paramValueControls(type), controls);
        QCOMPARE(rk::paramTypeHasEditor(type), hasEditor);
    }

    // Each row supplies all the dialog's inputs at once, and the type decides which one counts.
    // The others hold misleading values in places, such as the text "ignored" for a boolean.
    void fromInput_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("boolIndex");
        // Tells whether a stored value is passed at all. A stored null variant is not the same as
        // no stored value.
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");

        const QVariant none;
        // Integers are stored as the typed text, without parsing or checking. "4x" is kept as it
        // is, and replaces the stored 3.
        QTest::newRow("int kept as text") << 0 << "12" << 0 << false << none << QVariant(QStringLiteral("12"));
        QTest::newRow("int text not a number")
            << 0 << "4x" << 0 << true << QVariant(3) << QVariant(QStringLiteral("4x"));
        QTest::newRow("int empty text") << 0 << "" << 0 << false << none << QVariant(QString());
        // The result is an int 1 or 0, not a bool. Only the index counts, and -1, an empty choice,
        // is stored as 0.
        QTest::newRow("boolean true") << 1 << "ignored" << 1 << false << none << QVariant(1);
        QTest::newRow("boolean false") << 1 << "" << 0 << true << QVariant(true) << QVariant(0);
        QTest::newRow("boolean empty choice") << 1 << "" << -1 << false << none << QVariant(0);
        QTest::newRow("string") << 2 << "abc" << 1 << false << none << QVariant(QStringLiteral("abc"));
        // Unlike an integer, a double is parsed before it is stored, so its variant holds a
        // number.
        QTest::newRow("double") << 3 << "2.5" << 0 << false << none << QVariant(2.5);
        QTest::newRow("double exponent") << 3 << "1e-3" << 0 << false << none << QVariant(0.001);
        // Text that does not parse is stored as 0.0. The earlier 7.0 is not kept.
        QTest::newRow("double not a number") << 3 << "x" << 0 << true << QVariant(7.0) << QVariant(0.0);
        // Only a point separates decimals, whatever the system locale, so "1,5" fails as a whole
        // and does not give 1.
        QTest::newRow("double comma is not C locale") << 3 << "1,5" << 0 << false << none << QVariant(0.0);
        // A type that the dialog cannot edit ignores the text: a new parameter gets an int 0, an
        // existing one keeps its value.
        QTest::newRow("image new") << 4 << "abc" << 0 << false << none << QVariant(0);
        QImage stored(3, 2, QImage::Format_RGB32);
        stored.fill(Qt::darkCyan); // defined pixels: images compare by content
        // The expected image is a deep copy, so the two are equal by their pixels and not because
        // they share data.
        QTest::newRow("image existing kept") << 4 << "abc" << 0 << true << QVariant(stored) << QVariant(stored.copy());
        QTest::newRow("point new") << 5 << "" << 0 << false << none << QVariant(0);
        QTest::newRow("point existing kept")
            << 5 << "1" << 1 << true << QVariant(QPoint(3, 4)) << QVariant(QPoint(3, 4));
        QTest::newRow("list string existing kept")
            << 13 << "" << 0 << true << QVariant(QStringList{"a", "b"}) << QVariant(QStringList{"a", "b"});
        // The null variant must come back as null and not as the 0 of a new parameter. The choice
        // depends on the pointer, not on what it points to.
        QTest::newRow("user existing null kept") << 15 << "x" << 0 << true << QVariant() << QVariant();
        QTest::newRow("code 16 new") << 16 << "x" << 0 << false << none << QVariant(0);
    }

    void fromInput()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(int, boolIndex);
        QFETCH(bool, existing);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        const QVariant value =
            rk::paramValueFromInput(type, text, boolIndex, RK_DETECTOR_ROI_DATA(), existing ? &stored : nullptr);
        QCOMPARE(value.userType(), expected.userType());
        QCOMPARE(value, expected);
    }

    void roiFromInputCarriesGroupsAndSharedImage()
    {
        RK_DETECTOR_ROI_DATA roi = rktest::circleRoi(1.f, 2.f, 3.f);
        roi.image = cv::Mat(4, 5, CV_8UC1, cv::Scalar(9));
        const QVariant stored(5);

        const QVariant value = rk::paramValueFromInput(ROI, QStringLiteral("x"), 1, roi, &stored);
        QCOMPARE(value.userType(), qMetaTypeId<RK_DETECTOR_ROI_DATA>());
        const RK_DETECTOR_ROI_DATA back = qvariant_cast<RK_DETECTOR_ROI_DATA>(value);
        QCOMPARE(back.groups.size(), 1);
        QCOMPARE(back.groups.at(0).size(), 1);
        QCOMPARE(back.groups.at(0).at(0).type, 1);
        QCOMPARE(back.groups.at(0).at(0).values, (QList<float>{1.f, 2.f, 3.f}));
        QVERIFY(back.image.data == roi.image.data);
    }

    void toText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        // The expected return value: true only for the types edited as text, here INT, STRING and
        // DOUBLE.
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("int string") << 0 << QVariant(QStringLiteral("12")) << true << "12";
        QTest::newRow("int int") << 0 << QVariant(-3) << true << "-3";
        QTest::newRow("string") << 2 << QVariant(QStringLiteral("abc")) << true << "abc";
        QTest::newRow("double") << 3 << QVariant(0.5) << true << "0.5";
        QTest::newRow("boolean") << 1 << QVariant(true) << false << "";
        // IMAGE has the text row as its control, yet its value is not written there, even when it
        // is a string.
        QTest::newRow("image") << 4 << QVariant(QStringLiteral("img")) << false << "";
        QTest::newRow("point") << 5 << QVariant(QPoint(1, 2)) << false << "";
        QTest::newRow("roi") << 9 << QVariant(QStringLiteral("r")) << false << "";
        QTest::newRow("16") << 16 << QVariant(QStringLiteral("x")) << false << "";
    }

    void toText()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        QString out = QStringLiteral("untouched");
        QCOMPARE(rk::paramValueToText(type, value, &out), shown);
        QCOMPARE(out, shown ? text : QStringLiteral("untouched"));
    }

    // Index 1 stands for true and 0 for false, the same numbering that the input direction takes
    // as boolIndex.
    void toBoolIndex_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("index");
        QTest::newRow("bool true") << QVariant(true) << 1;
        QTest::newRow("bool false") << QVariant(false) << 0;
        QTest::newRow("int 1") << QVariant(1) << 1;
        QTest::newRow("int 0") << QVariant(0) << 0;
        // Strings follow QVariant's bool conversion, where "false" is false in any letter case and
        // does not count as true for being non-empty.
        QTest::newRow("string false") << QVariant(QStringLiteral("false")) << 0;
        QTest::newRow("string TRUE") << QVariant(QStringLiteral("TRUE")) << 1;
        // A null value selects false, not the empty choice -1.
        QTest::newRow("null") << QVariant() << 0;
    }

    void toBoolIndex()
    {
        QFETCH(QVariant, value);
        QFETCH(int, index);
        QCOMPARE(rk::paramValueToBoolIndex(value), index);
    }

    void toRoi()
    {
        RK_DETECTOR_ROI_DATA roi;
        RoiShape rect;
        rect.values = {1.f, 2.f, 3.f, 4.f};
        roi.groups = {{rect}, {rect}};
        QCOMPARE(rk::paramValueToRoi(QVariant::fromValue(roi)).groups.size(), 2);
        const RK_DETECTOR_ROI_DATA none = rk::paramValueToRoi(QVariant(3));
        QVERIFY(none.groups.isEmpty());
        QVERIFY(none.image.empty());
    }

private:
    // Created with the test object and removed when that is destroyed.
    QTemporaryDir dir;
};

QTEST_MAIN(TestParamValue)
#include "test_paramvalue.moc"
