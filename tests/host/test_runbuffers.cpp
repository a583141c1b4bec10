// SPDX-License-Identifier: Apache-2.0
// The warm buffers of runs: the run image's private copy reuses this thread's buffer but never
// one a caller still holds, and image outputs equal the plain copy while their memory returns
// to a bounded pool.
#include "host/paramcodec.h"
#include "host/runbuffers.h"

#include <QtTest>

#include <opencv2/core.hpp>

#include <memory>
#include <vector>

using namespace rkhost;

namespace {

cv::Mat noise(int rows, int cols, int type, int seed)
{
    cv::Mat m(rows, cols, type);
    cv::RNG rng{uint64_t(seed)};
    rng.fill(m, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(256));
    return m;
}

bool same(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

} // namespace

class TestRunBuffers : public QObject {
    Q_OBJECT
private slots:
    void runCopyIsPrivateAndWarm()
    {
        const cv::Mat source = noise(30, 41, CV_8UC1, 1);
        const uchar* firstData = nullptr;
        {
            const cv::Mat copy = runImageCopy(source);
            QVERIFY(same(copy, source));
            QVERIFY(copy.data != source.data);
            firstData = copy.data;
        }
        const cv::Mat other = noise(30, 41, CV_8UC1, 2);
        cv::Mat second = runImageCopy(other);
        QVERIFY(same(second, other));
        QCOMPARE(static_cast<const uchar*>(second.data), firstData); // the same buffer, warm
        // A copy still held is not overwritten by the next run.
        const cv::Mat third = runImageCopy(source);
        QVERIFY(third.data != second.data);
        QVERIFY(same(second, other));
        QVERIFY(same(third, source));
    }

    void runCopyOfASubImage()
    {
        const cv::Mat big = noise(50, 60, CV_8UC1, 3);
        const cv::Mat part = big(cv::Rect(5, 7, 20, 11));
        const cv::Mat copy = runImageCopy(part);
        QVERIFY(same(copy, part));
        QVERIFY(copy.isContinuous());
    }

    void pooledImageEqualsThePlainCopy_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("cols");
        QTest::newRow("grey") << int(CV_8UC1) << 37;
        QTest::newRow("colour") << int(CV_8UC3) << 37;
        QTest::newRow("grey, aligned rows") << int(CV_8UC1) << 40;
        QTest::newRow("16-bit grey") << int(CV_16UC1) << 19;
    }
    void pooledImageEqualsThePlainCopy()
    {
        QFETCH(int, type);
        QFETCH(int, cols);
        const cv::Mat m = noise(23, cols, type, 4);
        const QImage pooled = pooledImageCopy(m);
        const QImage plain = matToImageCopy(m);
        QCOMPARE(pooled.format(), plain.format());
        QCOMPARE(pooled, plain);
    }

    void buffersReturnToABoundedPool()
    {
        const cv::Mat m = noise(64, 48, CV_8UC3, 5);
        const uchar* bits = nullptr;
        int waiting = 0;
        {
            const QImage first = pooledImageCopy(m);
            bits = first.constBits();
            waiting = pooledImageBuffers();
        }
        QCOMPARE(pooledImageBuffers(), waiting + 1);
        const QImage again = pooledImageCopy(noise(64, 48, CV_8UC3, 6));
        QCOMPARE(again.constBits(), bits);
        QCOMPARE(again, matToImageCopy(noise(64, 48, CV_8UC3, 6)));
        {
            std::vector<QImage> sizes;
            for (int i = 1; i <= 10; ++i)
                sizes.push_back(pooledImageCopy(noise(10 + i, 10, CV_8UC1, i)));
        }
        QVERIFY2(pooledImageBuffers() <= 4, qPrintable(QString::number(pooledImageBuffers())));
    }
};

QTEST_GUILESS_MAIN(TestRunBuffers)
#include "test_runbuffers.moc"
