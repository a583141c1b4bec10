// SPDX-License-Identifier: Apache-2.0
// Status texts of live tuning: run time, frame rate and dropped frames, and how often the
// frame-rate text is refreshed.
#include "mainframe/livestatus.h"

#include <QtTest>

class TestLiveStatus : public QObject {
    Q_OBJECT
private slots:
    void runTime_data();
    void runTime();
    void frameRate_data();
    void frameRate();
    void meterAtSteadyRate_data();
    void meterAtSteadyRate();
    void meterAfterFramesStop();
    void meterReset();
};

void TestLiveStatus::runTime_data()
{
    QTest::addColumn<qint64>("nanoseconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("运行 0.0 ms");
    // 40'000 ns is 0.04 ms, which one decimal place shows as 0.0.
    QTest::newRow("below a tenth") << qint64(40'000) << QStringLiteral("运行 0.0 ms");
    QTest::newRow("rounded up") << qint64(12'360'000) << QStringLiteral("运行 12.4 ms");
    QTest::newRow("rounded down") << qint64(12'340'000) << QStringLiteral("运行 12.3 ms");
    QTest::newRow("seconds") << qint64(1'500'000'000) << QStringLiteral("运行 1500.0 ms");
}

void TestLiveStatus::runTime()
{
    QFETCH(qint64, nanoseconds);
    QFETCH(QString, text);
    QCOMPARE(rk::runTimeText(nanoseconds), text);
}

void TestLiveStatus::frameRate_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<quint64>("dropped");
    QTest::addColumn<QString>("text");
    QTest::newRow("idle") << 0.0 << quint64(0) << QStringLiteral("0.0 帧/秒，丢弃 0");
    QTest::newRow("camera rate") << 29.96 << quint64(3) << QStringLiteral("30.0 帧/秒，丢弃 3");
    QTest::newRow("many dropped") << 7.24 << quint64(123456789) << QStringLiteral("7.2 帧/秒，丢弃 123456789");
}

void TestLiveStatus::frameRate()
{
    QFETCH(double, rate);
    QFETCH(quint64, dropped);
    QFETCH(QString, text);
    QCOMPARE(rk::frameRateText(rate, dropped), text);
}

void TestLiveStatus::meterAtSteadyRate_data()
{
    // A refresh can only fall on a shown frame, and the next interval runs from that frame. At 33
    // ms per frame they come at 528, 1056, 1584, 2112 and 2640 ms, so five fit into 3 s; at 500 ms
    // per frame each of the six frames is due.
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<int>("durationMs");
    QTest::addColumn<int>("refreshes");
    QTest::addColumn<double>("rate");
    // Refreshes at most every 500 ms, the first 500 ms after the start.
    QTest::newRow("30 per second") << 33 << 3000 << 5 << 1000.0 / 33;
    QTest::newRow("1000 per second") << 1 << 3000 << 6 << 1000.0;
    QTest::newRow("2 per second") << 500 << 3000 << 6 << 2.0;
    QTest::newRow("one per 2 s") << 2000 << 6000 << 3 << 1.0; // one frame in the last second
}

void TestLiveStatus::meterAtSteadyRate()
{
    QFETCH(int, intervalMs);
    QFETCH(int, durationMs);
    QFETCH(int, refreshes);
    QFETCH(double, rate);
    rk::FrameRateMeter meter;
    meter.reset(0);
    int due = 0;
    qint64 last = 0;
    // One interval before the start, so the spacing check passes for the first refresh whenever it
    // comes; its timing shows only in the refresh count.
    qint64 lastDue = -rk::FrameRateMeter::kRefreshIntervalMs;
    for (qint64 t = intervalMs; t <= durationMs; t += intervalMs) {
        if (meter.frameShown(t)) {
            QVERIFY2(t - lastDue >= rk::FrameRateMeter::kRefreshIntervalMs, qPrintable(QString::number(t)));
            lastDue = t;
            ++due;
        }
        last = t;
    }
    QCOMPARE(due, refreshes);
    // The rate counts whole frames of the last second, so it can be off by up to one frame. At 33
    // ms the last frame is at 2970 ms and 31 frames lie after 1970 ms: 31.0 against 30.3.
    QVERIFY2(qAbs(meter.framesPerSecond(last) - rate) < 1.01, qPrintable(QString::number(meter.framesPerSecond(last))));
}

void TestLiveStatus::meterAfterFramesStop()
{
    rk::FrameRateMeter meter;
    meter.reset(1000);
    for (qint64 t = 1010; t <= 2000; t += 10)
        meter.frameShown(t);
    QCOMPARE(meter.framesPerSecond(2000), 100.0);
    // The window is the last second without its old end: after 1500 ms there are 50 frames, 1510
    // to 2000. At 3000 ms the frame of 2000 ms is exactly one second old and no longer counts.
    QCOMPARE(meter.framesPerSecond(2500), 50.0);
    QCOMPARE(meter.framesPerSecond(3000), 0.0);
}

void TestLiveStatus::meterReset()
{
    rk::FrameRateMeter meter;
    meter.reset(0);
    for (qint64 t = 1; t <= 600; ++t)
        meter.frameShown(t);
    meter.reset(600);
    QCOMPARE(meter.framesPerSecond(600), 0.0);
    // Counting starts again: no refresh before 500 ms have passed since the reset.
    QVERIFY(!meter.frameShown(700));
    // Exactly 500 ms after the reset: the limit is inclusive.
    QVERIFY(meter.frameShown(1100));
    // Less than a second has passed since the reset, so the count is divided by the 500 ms that
    // have: 4.0.
    QCOMPARE(meter.framesPerSecond(1100), 2 * 1000.0 / 500); // two frames in half a second
}

QTEST_MAIN(TestLiveStatus)
#include "test_livestatus.moc"
