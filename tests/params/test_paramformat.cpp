// SPDX-License-Identifier: Apache-2.0
// Display text of parameter values, type names and the shared meta-type names.
#include "params/paramformat.h"
#include "support/roidata.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

using rktest::roiShape;

// Wraps the groups in a variant of the registered ROI type. An empty list still gives a valid ROI
// value without shapes, which is a different case from a null variant.
QVariant roiValue(const QList<QList<RoiShape>>& groups) { return QVariant::fromValue(rktest::roiOf(groups)); }

} // namespace

class TestParamFormat : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each row, and a failure here keeps that row from running.
    void init() { QVERIFY(dir.isValid()); }

    void formatValue_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");

        QTest::newRow("int from string") << int(INT) << QVariant(QStringLiteral("42")) << "42";
        QTest::newRow("int from bad string") << int(INT) << QVariant(QStringLiteral("4x")) << "0";
        QTest::newRow("int negative") << int(INT) << QVariant(-7) << "-7";
        QTest::newRow("int from roi payload") << int(INT) << roiValue({}) << "0";

        QTest::newRow("double 0.1") << int(DOUBLE) << QVariant(0.1) << "0.1";
        QTest::newRow("double 123.4567") << int(DOUBLE) << QVariant(123.4567) << "123.457";
        QTest::newRow("double tiny") << int(DOUBLE) << QVariant(0.0000123456789) << "1.23457e-05";
        QTest::newRow("double 100") << int(DOUBLE) << QVariant(100.0) << "100";
        QTest::newRow("double from string") << int(DOUBLE) << QVariant(QStringLiteral("0.5")) << "0.5";

        QTest::newRow("image 640x480") << int(IMAGE) << QVariant(QImage(640, 480, QImage::Format_RGB32)) << "[640*480]";
        QTest::newRow("image null") << int(IMAGE) << QVariant(QImage()) << "";
        QTest::newRow("image null variant") << int(IMAGE) << QVariant() << "";
        QTest::newRow("image from int falls to own text") << int(IMAGE) << QVariant(5) << "5";

        QTest::newRow("point") << int(POINT) << QVariant(QPoint(3, 4)) << "(3,4)";
        QTest::newRow("point from null") << int(POINT) << QVariant() << "(0,0)";
        QTest::newRow("pointf") << int(POINTF) << QVariant(QPointF(1.5, 2.0)) << "(1.5,2)";

        QTest::newRow("roi rectangle") << int(ROI) << roiValue({{roiShape(0, {100.f, 50.5f, 20.f, 10.f})}})
                                       << "(100,50.5,20,10)";
        QTest::newRow("roi circle") << int(ROI) << roiValue({{roiShape(1, {10.f, 10.f, 5.f})}}) << "(10,10,5)";
        QTest::newRow("roi ellipse") << int(ROI) << roiValue({{roiShape(2, {1.f, 2.f, 3.25f, 4.f})}}) << "(1,2,3.25,4)";
        QTest::newRow("roi unknown shape then circle in next group")
            << int(ROI) << roiValue({{roiShape(7, {1.f, 2.f, 3.f, 4.f})}, {roiShape(1, {10.f, 10.f, 5.f})}})
            << "(10,10,5)";
        QTest::newRow("roi unknown shape then rectangle in same group")
            << int(ROI) << roiValue({{roiShape(-1, {}), roiShape(0, {1.f, 2.f, 3.f, 4.f})}}) << "(1,2,3,4)";
        QTest::newRow("roi first shape wins")
            << int(ROI)
            << roiValue({{roiShape(1, {1.f, 2.f, 3.f}), roiShape(0, {9.f, 9.f, 9.f, 9.f})},
                         {roiShape(2, {5.f, 5.f, 5.f, 5.f})}})
            << "(1,2,3)";
        QTest::newRow("roi extra values ignored")
            << int(ROI) << roiValue({{roiShape(1, {1.f, 2.f, 3.f, 4.f, 5.f})}}) << "(1,2,3)";
        QTest::newRow("roi short rectangle skipped")
            << int(ROI) << roiValue({{roiShape(0, {1.f, 2.f})}, {roiShape(1, {10.f, 10.f, 5.f})}}) << "(10,10,5)";
        QTest::newRow("roi short circle skipped")
            << int(ROI) << roiValue({{roiShape(1, {1.f, 2.f}), roiShape(2, {4.f, 3.f, 2.f, 1.f})}}) << "(4,3,2,1)";
        QTest::newRow("roi only short shapes")
            << int(ROI) << roiValue({{roiShape(0, {})}, {roiShape(2, {1.f, 2.f, 3.f})}}) << "";
        QTest::newRow("roi rotated rectangle")
            << int(ROI) << roiValue({{roiShape(3, {320.f, 240.f, 100.5f, 40.f, -30.25f, 9.f})}})
            << "(320,240,100.5,40,-30.25)";
        QTest::newRow("roi ring") << int(ROI) << roiValue({{roiShape(4, {50.f, 60.f, 10.f, 20.5f})}})
                                  << "(50,60,10,20.5)";
        QTest::newRow("roi polygon") << int(ROI)
                                     << roiValue({{roiShape(5, {1.f, 2.f, 30.f, 2.f, 15.5f, 40.f, 1.f, 35.f})}})
                                     << "(1,2,30,2,15.5,40,1,35)";
        // An odd list does not fit: the polygon is skipped as a whole, not shown without its last value.
        QTest::newRow("roi odd polygon skipped")
            << int(ROI)
            << roiValue({{roiShape(5, {1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f})}, {roiShape(1, {10.f, 10.f, 5.f})}})
            << "(10,10,5)";
        QTest::newRow("roi short new shapes skipped")
            << int(ROI)
            << roiValue({{roiShape(3, {1.f, 2.f, 3.f, 4.f}), roiShape(4, {1.f, 2.f, 3.f}),
                          roiShape(5, {1.f, 2.f, 3.f, 4.f})},
                         {roiShape(1, {10.f, 10.f, 5.f})}})
            << "(10,10,5)";
        QTest::newRow("roi empty groups") << int(ROI) << roiValue({}) << "";
        QTest::newRow("roi empty inner lists") << int(ROI) << roiValue({{}, {}}) << "";
        QTest::newRow("roi float widened") << int(ROI) << roiValue({{roiShape(1, {0.1f, 2.f, 3.f})}}) << "(0.1,2,3)";
        QTest::newRow("roi from int") << int(ROI) << QVariant(3) << "3";

        QTest::newRow("mat 480 rows 640 cols")
            << int(MAT) << QVariant::fromValue(cv::Mat(480, 640, CV_8UC1)) << "[640*480]";
        QTest::newRow("mat empty") << int(MAT) << QVariant::fromValue(cv::Mat()) << "[0*0]";
        QTest::newRow("mat from string") << int(MAT) << QVariant(QStringLiteral("x")) << "[0*0]";

        QTest::newRow("boolean saved as 1") << int(BOOLEAN) << QVariant(1) << "1";
        QTest::newRow("boolean host bool true") << int(BOOLEAN) << QVariant(true) << "true";
        QTest::newRow("boolean host bool false") << int(BOOLEAN) << QVariant(false) << "false";
        QTest::newRow("string") << int(STRING) << QVariant(QStringLiteral("abc")) << "abc";
        QTest::newRow("string from double") << int(STRING) << QVariant(2.5) << "2.5";
        QTest::newRow("rect not interpreted") << int(RECT) << QVariant(QStringLiteral("r")) << "r";
        QTest::newRow("list int not interpreted") << int(LIST_INT) << QVariant(12) << "12";
        QTest::newRow("user not interpreted") << int(USER) << QVariant(QStringLiteral("u")) << "u";
        QTest::newRow("code 16") << 16 << QVariant(QPoint(3, 4)) << "";
        QTest::newRow("code 16 int") << 16 << QVariant(5) << "5";
        QTest::newRow("code -1") << -1 << QVariant(QStringLiteral("x")) << "x";
    }

    void formatValue()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(formatParamValue(type, value), text);
    }

    // The tables' entry of a ROI value that holds a shape that does not fit reads "含无效形状";
    // every other value shows its text.
    void entryText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("fitting ROI") << int(ROI) << roiValue({{roiShape(1, {10.f, 10.f, 5.f})}}) << "(10,10,5)";
        QTest::newRow("empty ROI") << int(ROI) << roiValue({}) << "";
        QTest::newRow("empty inner lists") << int(ROI) << roiValue({{}, {}}) << "";
        QTest::newRow("odd polygon") << int(ROI) << roiValue({{roiShape(5, {1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f})}})
                                     << "含无效形状";
        QTest::newRow("ring inner > outer after a circle")
            << int(ROI) << roiValue({{roiShape(1, {10.f, 10.f, 5.f})}, {roiShape(4, {1.f, 1.f, 9.f, 8.f})}})
            << "含无效形状";
        QTest::newRow("unknown type") << int(ROI) << roiValue({{roiShape(7, {1.f, 2.f, 3.f, 4.f})}}) << "含无效形状";
        QTest::newRow("NaN centre") << int(ROI) << roiValue({{roiShape(1, {std::nanf(""), 10.f, 5.f})}})
                                    << "含无效形状";
        QTest::newRow("a second shape of a ROI is not used")
            << int(ROI) << roiValue({{roiShape(1, {10.f, 10.f, 5.f}), roiShape(4, {1.f, 1.f, 9.f, 8.f})}})
            << "(10,10,5)";
        QTest::newRow("not a ROI") << int(INT) << QVariant(QStringLiteral("42")) << "42";
    }
    void entryText()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(rk::paramEntryText(type, value), text);
    }

    void typeName_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        // The codes are written as numbers so that reordering the enumeration makes these rows
        // fail.
        QTest::newRow("int") << 0 << "INT";
        QTest::newRow("boolean") << 1 << "BOOLEAN";
        QTest::newRow("roi") << 9 << "ROI";
        QTest::newRow("mat") << 10 << "MAT";
        QTest::newRow("list boolean") << 12 << "LIST_BOOLEAN";
        QTest::newRow("user") << 15 << "USER";
        // 16 is the first code past the last name, -1 the one before the first. Both must give a
        // text without reading outside the names.
        QTest::newRow("16") << 16 << "UNKNOWN(16)";
        QTest::newRow("-1") << -1 << "UNKNOWN(-1)";
        QTest::newRow("large") << 1000 << "UNKNOWN(1000)";
    }

    void typeName()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QCOMPARE(rk::paramTypeName(type), name);
    }

    void allSixteenNamesInCodeOrder()
    {
        const QStringList expected = {"INT",          "BOOLEAN",     "STRING",      "DOUBLE", "IMAGE", "POINT",
                                      "POINTF",       "RECT",        "RECTF",       "ROI",    "MAT",   "LIST_INT",
                                      "LIST_BOOLEAN", "LIST_STRING", "LIST_DOUBLE", "USER"};
        QCOMPARE(kParamTypeCount, expected.size());
        for (int i = 0; i < kParamTypeCount; ++i)
            QCOMPARE(rk::paramTypeName(i), expected.at(i));
    }

    void metaTypeNames()
    {
        rk::registerParamMetaTypes();
        const auto idOf = [](const char* name) {
#if QT_VERSION_MAJOR >= 6
            return QMetaType::fromName(name).id();
#else
            return QMetaType::type(name);
#endif
        };
        QCOMPARE(idOf("RK_DETECTOR_ROI_DATA"), qMetaTypeId<RK_DETECTOR_ROI_DATA>());
        QCOMPARE(idOf("cv::Mat"), qMetaTypeId<cv::Mat>());
        QCOMPARE(QByteArray(QMetaType(qMetaTypeId<RK_DETECTOR_ROI_DATA>()).name()), QByteArray("RK_DETECTOR_ROI_DATA"));
        QCOMPARE(QByteArray(QMetaType(qMetaTypeId<cv::Mat>()).name()), QByteArray("cv::Mat"));
    }

private:
    QTemporaryDir dir;
};

QTEST_MAIN(TestParamFormat)
#include "test_paramformat.moc"
