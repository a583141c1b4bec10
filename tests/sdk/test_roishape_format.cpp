// SPDX-License-Identifier: Apache-2.0
// The ROI shape format of the SDK on its own: which value lists fit their code and why not,
// the same answer for every container a caller holds values in, and the pixel rule leaving
// shapes that do not fit out.
#include <rkdesigner/rkroishape.h>

#include <QList>
#include <QtTest>

#include <cmath>
#include <limits>
#include <vector>

Q_DECLARE_METATYPE(rkroi::Fit)

namespace {

const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

} // namespace

class TestRoiShapeFormat : public QObject {
    Q_OBJECT
private slots:
    void fitRule_data()
    {
        using rkroi::Fit;
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<float>>("values");
        QTest::addColumn<Fit>("fit");
        QTest::newRow("rectangle") << 0 << QList<float>{10, 10, 4, 2} << Fit::Fits;
        QTest::newRow("rectangle with extra values") << 0 << QList<float>{10, 10, 4, 2, 99} << Fit::Fits;
        QTest::newRow("rectangle of 3") << 0 << QList<float>{10, 10, 4} << Fit::TooFewValues;
        QTest::newRow("circle") << 1 << QList<float>{10, 10, 4} << Fit::Fits;
        QTest::newRow("circle of radius 0") << 1 << QList<float>{10, 10, 0} << Fit::Fits;
        QTest::newRow("circle of 2") << 1 << QList<float>{10, 10} << Fit::TooFewValues;
        QTest::newRow("circle of negative radius") << 1 << QList<float>{10, 10, -4} << Fit::Fits;
        QTest::newRow("ellipse") << 2 << QList<float>{10, 10, 4, 2} << Fit::Fits;
        QTest::newRow("ellipse of negative half height") << 2 << QList<float>{10, 10, 4, -2} << Fit::Fits;
        QTest::newRow("rotated rectangle") << 3 << QList<float>{10, 10, 4, 2, 30} << Fit::Fits;
        QTest::newRow("rotated rectangle of 4") << 3 << QList<float>{10, 10, 4, 2} << Fit::TooFewValues;
        QTest::newRow("ring") << 4 << QList<float>{10, 10, 2, 4} << Fit::Fits;
        QTest::newRow("ring without a hole") << 4 << QList<float>{10, 10, 0, 4} << Fit::Fits;
        QTest::newRow("ring inner = outer") << 4 << QList<float>{10, 10, 4, 4} << Fit::RingRadii;
        QTest::newRow("ring inner > outer") << 4 << QList<float>{10, 10, 5, 4} << Fit::RingRadii;
        QTest::newRow("ring negative inner") << 4 << QList<float>{10, 10, -1, 4} << Fit::RingRadii;
        QTest::newRow("ring of 3") << 4 << QList<float>{10, 10, 4} << Fit::TooFewValues;
        QTest::newRow("triangle") << 5 << QList<float>{0, 0, 10, 0, 0, 10} << Fit::Fits;
        QTest::newRow("odd polygon") << 5 << QList<float>{0, 0, 10, 0, 0, 10, 5} << Fit::OddPolygon;
        QTest::newRow("polygon of 2 vertices") << 5 << QList<float>{0, 0, 10, 0} << Fit::FewVertices;
        QTest::newRow("empty polygon") << 5 << QList<float>{} << Fit::FewVertices;
        QTest::newRow("unknown type 6") << 6 << QList<float>{1, 2, 3, 4, 5} << Fit::UnknownType;
        QTest::newRow("unknown type -1") << -1 << QList<float>{1, 2, 3, 4} << Fit::UnknownType;
        QTest::newRow("NaN centre") << 1 << QList<float>{kNan, 10, 4} << Fit::InvalidValue;
        QTest::newRow("infinite ring radius") << 4 << QList<float>{10, 10, 2, kInf} << Fit::InvalidValue;
        QTest::newRow("huge polygon vertex") << 5 << QList<float>{0, 0, 1e9f, 0, 10, 10} << Fit::InvalidValue;
        QTest::newRow("NaN angle") << 3 << QList<float>{10, 10, 4, 2, kNan} << Fit::InvalidValue;
        QTest::newRow("NaN after the used values") << 0 << QList<float>{10, 10, 4, 2, kNan} << Fit::InvalidValue;
    }
    void fitRule()
    {
        QFETCH(int, type);
        QFETCH(QList<float>, values);
        QFETCH(rkroi::Fit, fit);
        QCOMPARE(rkroi::shapeFit(type, values), fit);
        // A plain array, as an algorithm library holds the values, gets the same answer.
        const std::vector<float> plain(values.begin(), values.end());
        QCOMPARE(rkroi::shapeFit(type, plain.data(), int(plain.size())), fit);
        QCOMPARE(rkroi::shapeFits(type, plain), fit == rkroi::Fit::Fits);
        QCOMPARE(QByteArray(rkroi::fitReason(fit)).isEmpty(), fit == rkroi::Fit::Fits);
    }

    void usedValueCounts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("used");
        QTest::newRow("rectangle") << 0 << 9 << 4;
        QTest::newRow("circle") << 1 << 9 << 3;
        QTest::newRow("ellipse") << 2 << 9 << 4;
        QTest::newRow("rotated rectangle") << 3 << 9 << 5;
        QTest::newRow("ring") << 4 << 9 << 4;
        QTest::newRow("polygon: all of them") << 5 << 8 << 8;
        QTest::newRow("unknown") << 9 << 8 << 0;
    }
    void usedValueCounts()
    {
        QFETCH(int, type);
        QFETCH(int, available);
        QFETCH(int, used);
        QCOMPARE(rkroi::usedValueCount(type, available), used);
    }

    // The pixel rule sets nothing for a shape that does not fit: an odd polygon is not drawn
    // without its last value.
    void maskLeavesOutShapesThatDoNotFit_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<float>>("values");
        QTest::newRow("odd polygon") << 5 << QList<float>{10, 10, 90, 10, 90, 90, 10};
        QTest::newRow("ring inner = outer") << 4 << QList<float>{50, 50, 20, 20};
        QTest::newRow("rotated rectangle without angle") << 3 << QList<float>{50, 50, 20, 10};
        QTest::newRow("unknown type") << 8 << QList<float>{50, 50, 20, 10};
    }
    void maskLeavesOutShapesThatDoNotFit()
    {
        QFETCH(int, type);
        QFETCH(QList<float>, values);
        QCOMPARE(cv::countNonZero(rkroi::shapeMask(cv::Size(100, 100), type, values, values.size())), 0);
    }

    // Sizes count by their magnitude, as the designer shows them; OpenCV never sees a negative
    // radius.
    void negativeSizesCountByMagnitude_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<float>>("negative");
        QTest::addColumn<QList<float>>("positive");
        QTest::newRow("circle") << 1 << QList<float>{50, 50, -20} << QList<float>{50, 50, 20};
        QTest::newRow("ellipse") << 2 << QList<float>{50, 50, 20, -10} << QList<float>{50, 50, 20, 10};
        QTest::newRow("rectangle") << 0 << QList<float>{50, 50, -20, -10} << QList<float>{50, 50, 20, 10};
    }
    void negativeSizesCountByMagnitude()
    {
        QFETCH(int, type);
        QFETCH(QList<float>, negative);
        QFETCH(QList<float>, positive);
        const cv::Size size(100, 100);
        const cv::Mat a = rkroi::shapeMask(size, type, negative, negative.size());
        const cv::Mat b = rkroi::shapeMask(size, type, positive, positive.size());
        QVERIFY(cv::countNonZero(b) > 0);
        QCOMPARE(cv::countNonZero(a != b), 0);
    }

    // A shape adds to a mask without clearing what other shapes set there.
    void ringAddsWithoutClearingItsHole()
    {
        cv::Mat mask(100, 100, CV_8UC1, cv::Scalar(0));
        const QList<float> disk{50, 50, 5};
        const QList<float> ring{50, 50, 10, 20};
        rkroi::fillShape(mask, RKALGO_SHAPE_CIRCLE, disk, disk.size());
        rkroi::fillShape(mask, RKALGO_SHAPE_RING, ring, ring.size());
        QCOMPARE(int(mask.at<uchar>(50, 50)), 255); // the disk stays inside the ring's hole
        QCOMPARE(int(mask.at<uchar>(50, 58)), 0);   // the rest of the hole stays free
        QCOMPARE(int(mask.at<uchar>(50, 65)), 255); // the ring itself
    }
};

QTEST_MAIN(TestRoiShapeFormat)
#include "test_roishape_format.moc"
