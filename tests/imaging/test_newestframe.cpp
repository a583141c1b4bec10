// SPDX-License-Identifier: Apache-2.0
#include "imaging/newestframe.h"

#include <QtTest>

#include <memory>
#include <thread>

class TestNewestFrame : public QObject {
    Q_OBJECT
private slots:
    void onlyTheNewestStaysPending()
    {
        rk::NewestFrame<int> slot;
        QVERIFY(!slot.take().has_value());
        QVERIFY(slot.put(1));  // nothing pending: the consumer must be told
        QVERIFY(!slot.put(2)); // replaces 1, which is dropped
        QVERIFY(!slot.put(3));
        QVERIFY(slot.hasPending());
        QCOMPARE(slot.take(), std::optional<int>(3));
        QVERIFY(!slot.hasPending());
        QVERIFY(!slot.take().has_value());
        QVERIFY(slot.put(4)); // taken empty again: tell the consumer again
        QCOMPARE(slot.received(), quint64(4));
        QCOMPARE(slot.dropped(), quint64(2));
    }

    void replacedFrameIsReleased()
    {
        rk::NewestFrame<std::shared_ptr<int>> slot;
        auto first = std::make_shared<int>(1);
        std::weak_ptr<int> watch = first;
        slot.put(std::move(first));
        slot.put(std::make_shared<int>(2));
        QVERIFY(watch.expired()); // not kept anywhere: memory stays flat under a flood
        QCOMPARE(*slot.take().value(), 2);
    }

    void producerThreadNeverLosesTheLastFrame()
    {
        constexpr int kFrames = 20000;
        rk::NewestFrame<int> slot;
        int taken = 0;
        int last = -1;
        std::thread producer([&slot] {
            for (int i = 0; i < kFrames; ++i)
                slot.put(i);
        });
        while (last != kFrames - 1) {
            if (std::optional<int> frame = slot.take()) {
                QVERIFY(*frame > last); // frames come newest-first, never an older one later
                last = *frame;
                ++taken;
            }
        }
        producer.join();
        QCOMPARE(slot.received(), quint64(kFrames));
        QCOMPARE(quint64(taken) + slot.dropped(), quint64(kFrames));
    }
};

QTEST_APPLESS_MAIN(TestNewestFrame)
#include "test_newestframe.moc"
