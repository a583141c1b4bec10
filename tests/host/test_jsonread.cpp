// SPDX-License-Identifier: Apache-2.0
// The host's one JSON reader: which numbers are integers, the member check with its path and
// wording, and paths that grow as a failure travels up from a part read on its own.
#include "host/jsonread.h"

#include <QJsonDocument>
#include <QtTest>

using rkhost::JsonReader;

namespace {

QJsonObject object(const char* json) { return QJsonDocument::fromJson(json).object(); }

} // namespace

class TestJsonRead : public QObject {
    Q_OBJECT
private slots:
    void integers_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("integer");
        QTest::newRow("0") << QJsonValue(0) << true;
        QTest::newRow("-7") << QJsonValue(-7) << true;
        QTest::newRow("2^31 - 1") << QJsonValue(2147483647.0) << true;
        QTest::newRow("-2^31 + 1") << QJsonValue(-2147483647.0) << true;
        QTest::newRow("2^31") << QJsonValue(2147483648.0) << false;
        QTest::newRow("2^40") << QJsonValue(1099511627776.0) << false;
        QTest::newRow("1.5") << QJsonValue(1.5) << false;
        QTest::newRow("text 1") << QJsonValue("1") << false;
        QTest::newRow("true") << QJsonValue(true) << false;
        QTest::newRow("null") << QJsonValue() << false;
    }
    void integers()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, integer);
        QCOMPARE(rkhost::isJsonInt(value), integer);
    }

    void members_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("what");
        QTest::newRow("all known") << QByteArray(R"({"id": 1, "name": "a"})") << QString() << QString();
        QTest::newRow("a typo") << QByteArray(R"({"id": 1, "nmae": "a"})") << "$.x.nmae"
                                << "unknown member (known: id, name)";
    }
    void members()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        QFETCH(QString, what);
        JsonReader r;
        QCOMPARE(r.knownMembers(object(json), {"id", "name"}, "$.x"), what.isEmpty());
        QCOMPARE(r.error.path, path);
        QCOMPARE(r.error.what, what);
    }

    void requiredMembers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("path");
        QTest::newRow("integer") << QByteArray(R"({"n": 4, "s": "t", "a": []})") << true << QString();
        QTest::newRow("fraction") << QByteArray(R"({"n": 4.5, "s": "t", "a": []})") << false << "$.n";
        QTest::newRow("number as string") << QByteArray(R"({"n": 4, "s": 5, "a": []})") << false << "$.s";
        QTest::newRow("object as array") << QByteArray(R"({"n": 4, "s": "t", "a": {}})") << false << "$.a";
    }
    void requiredMembers()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(QString, path);
        JsonReader r;
        int n = 0;
        QString s;
        QJsonArray a;
        const QJsonObject o = object(json);
        QCOMPARE(r.requireInt(o, "n", "$", &n) && r.requireString(o, "s", "$", &s) && r.array(o, "a", "$", &a), ok);
        QCOMPARE(r.error.path, path);
        if (ok)
            QCOMPARE(n, 4);
    }

    void optionalMembersFallBack()
    {
        JsonReader r;
        int n = 0;
        QString s = "old";
        QVERIFY(r.requireInt(QJsonObject(), "n", "$", &n, true, -1));
        QCOMPARE(n, -1);
        QVERIFY(r.requireString(QJsonObject(), "s", "$", &s, true));
        QVERIFY(s.isEmpty());
        QVERIFY(!r.requireInt(QJsonObject(), "n", "$", &n)); // required: absent fails
        QCOMPARE(r.error.path, QString("$.n"));
    }

    void failuresOfAPartGetItsPath()
    {
        rkhost::JsonError e;
        QVERIFY(!e.fail(".cvType", "invalid matrix type 99"));
        QVERIFY(!e.below(".image"));
        QCOMPARE(e.path, QString(".image.cvType"));
        QCOMPARE(e.what, QString("invalid matrix type 99"));
    }
};

QTEST_MAIN(TestJsonRead)
#include "test_jsonread.moc"
