// SPDX-License-Identifier: Apache-2.0
// What a host sees of the SDK header alone: the record constructor, the type-name table and
// the meta-types, without linking any code of the designer.
#include <rkdesigner/rkdesigner.h>

#include <QtTest>

class TestSdkHeader : public QObject {
    Q_OBJECT
private slots:
    void paramInfoFieldOrderConstructor()
    {
        QVariantMap attrs{{"k", 1}};
        // Neighbouring arguments of like type get different values (7, 3, 4 and true, false), so
        // two swapped fields would show.
        const ParamInfo p("thr", DOUBLE, 0.5, "threshold", 7, 3, 4, true, false, attrs);
        QCOMPARE(p.name, QString("thr"));
        QCOMPARE(p.type, int(DOUBLE));
        QCOMPARE(p.value.toDouble(), 0.5);
        QCOMPARE(p.description, QString("threshold"));
        QCOMPARE(p.hostTag, 7);
        QCOMPARE(p.relyOnAlgoId, 3);
        QCOMPARE(p.relyOnParamId, 4);
        QVERIFY(p.save);
        QVERIFY(!p.locked);
        QCOMPARE(p.attributes, attrs);
    }

    void handshakeRule_data()
    {
        QTest::addColumn<int>("qtMajor");
        QTest::addColumn<int>("sdkVersion");
        QTest::addColumn<bool>("accepted");
        const int other = QT_VERSION_MAJOR == 5 ? 6 : 5;
        QTest::newRow("same build") << QT_VERSION_MAJOR << RKDESIGNER_SDK_VERSION << true;
        QTest::newRow("newer SDK") << QT_VERSION_MAJOR << RKDESIGNER_SDK_VERSION + 1 << true;
        QTest::newRow("older SDK") << QT_VERSION_MAJOR << RKDESIGNER_SDK_VERSION - 1 << false;
        QTest::newRow("other Qt") << other << RKDESIGNER_SDK_VERSION << false;
        QTest::newRow("other Qt, newer SDK") << other << RKDESIGNER_SDK_VERSION + 1 << false;
    }

    void handshakeRule()
    {
        QFETCH(int, qtMajor);
        QFETCH(int, sdkVersion);
        QFETCH(bool, accepted);
        QString reason;
        QCOMPARE(rkdesigner::compatible(rkdesigner::LibraryAbi{qtMajor, sdkVersion}, &reason), accepted);
        QCOMPARE(reason.isEmpty(), accepted);
    }

    void libraryWithoutHandshakeIsQt5Sdk1()
    {
        const rkdesigner::LibraryAbi abi = rkdesigner::libraryAbi(nullptr);
        QCOMPARE(abi.qtMajor, 5);
        QCOMPARE(abi.sdkVersion, 1);
    }

    void typeNamesFollowEnumerators_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("INT") << int(INT) << "INT";
        QTest::newRow("BOOLEAN") << int(BOOLEAN) << "BOOLEAN";
        QTest::newRow("IMAGE") << int(IMAGE) << "IMAGE";
        QTest::newRow("ROI") << int(ROI) << "ROI";
        QTest::newRow("MAT") << int(MAT) << "MAT";
        QTest::newRow("LIST_DOUBLE") << int(LIST_DOUBLE) << "LIST_DOUBLE";
        QTest::newRow("USER") << int(USER) << "USER";
    }
    void typeNamesFollowEnumerators()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        // The enumerator is used directly as an index, so an entry added to one list but not the
        // other shifts the names after it.
        QCOMPARE(QString::fromLatin1(paramTypeNames[code]), name);
    }

    void metaTypeNamesAreTheSharedOnes()
    {
        QCOMPARE(QByteArray(QMetaType(qMetaTypeId<RK_DETECTOR_ROI_DATA>()).name()), QByteArray("RK_DETECTOR_ROI_DATA"));
        QCOMPARE(QByteArray(QMetaType(qMetaTypeId<cv::Mat>()).name()), QByteArray("cv::Mat"));
#if QT_VERSION_MAJOR >= 6
        QCOMPARE(QMetaType::fromName("RK_DETECTOR_ROI_DATA").id(), qMetaTypeId<RK_DETECTOR_ROI_DATA>());
#else
        QCOMPARE(QMetaType::type("RK_DETECTOR_ROI_DATA"), qMetaTypeId<RK_DETECTOR_ROI_DATA>());
#endif
    }

    void roiValueRoundTripsThroughVariant()
    {
        RK_DETECTOR_ROI_DATA roi;
        RoiShape s;
        s.type = 1;
        s.values = {10.f, 20.f, 5.f};
        // One group holding one shape, read back as groups[0][0].
        roi.groups.append({s});
        roi.image = cv::Mat(4, 4, CV_8UC1, cv::Scalar(7));
        const QVariant v = QVariant::fromValue(roi);
        const auto back = qvariant_cast<RK_DETECTOR_ROI_DATA>(v);
        QCOMPARE(back.groups.size(), 1);
        QCOMPARE(back.groups[0][0].values, s.values);
        QCOMPARE(back.image.data, roi.image.data); // copies share the pixels
    }
};

// Runs the slots without creating a QApplication, as none of them needs events or widgets.
QTEST_APPLESS_MAIN(TestSdkHeader)
#include "test_sdk_header.moc"
