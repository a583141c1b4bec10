// SPDX-License-Identifier: Apache-2.0
// Frames kept as an image set: folder and file names, every n-th frame written losslessly on
// the worker thread, frames skipped while the writer is busy, and the stop on a full disk.
#include "imaging/framerecorder.h"

#include "imagefiles/imagefiles.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <opencv2/imgcodecs.hpp>

#include <atomic>

namespace {

constexpr qint64 kPlenty = qint64(100) << 30;

QStringList pngsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
}

} // namespace

class TestFrameRecorder : public QObject {
    Q_OBJECT
private slots:
    void folderOfATask_data();
    void folderOfATask();
    void fileName();
    void everyNthFrame_data();
    void everyNthFrame();
    void busyWriterSkips();
    void fullDisk();
};

void TestFrameRecorder::folderOfATask_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "board-holes"
                           << "/base/captures/board-holes";
    QTest::newRow("Chinese") << QStringLiteral("支架宽度") << QStringLiteral("/base/captures/支架宽度");
    QTest::newRow("separators") << "a/b\\c"
                                << "/base/captures/a_b_c";
    QTest::newRow("climbing up") << "../../etc"
                                 << "/base/captures/.._.._etc";
    QTest::newRow("dots only") << ".."
                               << "/base/captures/_";
    QTest::newRow("empty") << ""
                           << "/base/captures/_";
    QTest::newRow("characters a file name cannot hold") << "a:b*c?\"<>|"
                                                        << "/base/captures/a_b_c_____";
}

void TestFrameRecorder::folderOfATask()
{
    QFETCH(QString, task);
    QFETCH(QString, folder);
    QCOMPARE(rk::captureFolder(QStringLiteral("/base"), task), folder);
}

void TestFrameRecorder::fileName()
{
    const QDateTime time(QDate(2027, 1, 2), QTime(15, 4, 5));
    QCOMPARE(rk::captureFileName(time, 12), QStringLiteral("20270102-150405-12.png"));
}

void TestFrameRecorder::everyNthFrame_data()
{
    QTest::addColumn<int>("every");
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("kept"); // the values of the frames written, in order
    QTest::newRow("every frame, 8-bit") << 1 << CV_8UC1 << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("every third, 16-bit") << 3 << CV_16UC1 << QList<int>{0, 3};
    QTest::newRow("every frame, colour") << 1 << CV_8UC3 << QList<int>{0, 1, 2, 3, 4};
}

void TestFrameRecorder::everyNthFrame()
{
    QFETCH(int, every);
    QFETCH(int, type);
    QFETCH(QList<int>, kept);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("captures/T"));
    rk::FrameRecorder recorder;
    recorder.setFreeSpace([](const QString&) { return kPlenty; });
    QVERIFY(recorder.start(folder, every));
    QVERIFY(QFileInfo(folder).isDir());
    const double scale = type == CV_16UC1 ? 1000.0 : 10.0;
    for (int i = 0; i < 5; ++i) {
        // Frames come in a pace the writer keeps up with, so none is skipped.
        recorder.offer(cv::Mat(6, 9, type, cv::Scalar::all(i * scale)));
        recorder.waitUntilWritten();
    }
    QCOMPARE(recorder.skipped(), quint64(0));
    QCOMPARE(recorder.written(), quint64(kept.size()));
    const QStringList files = pngsIn(folder);
    QCOMPARE(files.size(), kept.size());
    for (int i = 0; i < kept.size(); ++i) {
        const QString file = folder + QLatin1Char('/') + files[i];
        QVERIFY2(files[i].endsWith(QStringLiteral("-%1.png").arg(i + 1)), qPrintable(files[i]));
        const cv::Mat read = rk::imagefiles::read(file.toLocal8Bit().toStdString(), cv::IMREAD_UNCHANGED);
        QCOMPARE(read.type(), type);
        QCOMPARE(cv::norm(read, cv::Mat(6, 9, type, cv::Scalar::all(kept[i] * scale)), cv::NORM_INF), 0.0);
    }
    // Stopped, it takes no more frames.
    recorder.stop();
    recorder.offer(cv::Mat(6, 9, type, cv::Scalar::all(1)));
    recorder.waitUntilWritten();
    QCOMPARE(pngsIn(folder).size(), kept.size());
}

void TestFrameRecorder::busyWriterSkips()
{
    constexpr int kFrames = 20;
    QTemporaryDir dir;
    rk::FrameRecorder recorder;
    std::atomic<bool> slow{false};
    // A disk that answers slowly while frames arrive: the writers fall behind.
    recorder.setFreeSpace([&slow](const QString&) {
        if (slow)
            QThread::msleep(50);
        return kPlenty;
    });
    QVERIFY(recorder.start(dir.path(), 1));
    slow = true;
    for (int i = 0; i < kFrames; ++i)
        recorder.offer(cv::Mat(4, 4, CV_8UC1, cv::Scalar(i)));
    // Offering did not wait for the writers: the frames they could not take were skipped.
    slow = false;
    recorder.waitUntilWritten();
    QVERIFY(recorder.skipped() >= quint64(kFrames - rk::FrameRecorder::kQueueCapacity - rk::FrameRecorder::kWriters));
    QCOMPARE(recorder.written() + recorder.skipped(), quint64(kFrames));
    // The numbers of the files written run without gaps.
    const QStringList files = pngsIn(dir.path());
    QCOMPARE(quint64(files.size()), recorder.written());
    for (int i = 1; i <= files.size(); ++i)
        QVERIFY(files.filter(QStringLiteral("-%1.png").arg(i)).size() == 1);
}

void TestFrameRecorder::fullDisk()
{
    QTemporaryDir dir;
    rk::FrameRecorder recorder;
    std::atomic<qint64> free{rk::FrameRecorder::kMinFreeBytes - 1};
    recorder.setFreeSpace([&free](const QString&) { return free.load(); });
    QVERIFY(!recorder.start(dir.path(), 1)); // too little to begin with
    QVERIFY(!recorder.isRecording());

    free = rk::FrameRecorder::kMinFreeBytes;
    QVERIFY(recorder.start(dir.path(), 1));
    QSignalSpy stopped(&recorder, &rk::FrameRecorder::sgStoppedByItself);
    recorder.offer(cv::Mat(4, 4, CV_8UC1, cv::Scalar(1)));
    recorder.waitUntilWritten();
    QCOMPARE(recorder.written(), quint64(1));
    free = rk::FrameRecorder::kMinFreeBytes - 1;
    recorder.offer(cv::Mat(4, 4, CV_8UC1, cv::Scalar(2)));
    recorder.waitUntilWritten();
    QTRY_COMPARE(stopped.count(), 1);
    QCOMPARE(recorder.written(), quint64(1));
    recorder.offer(cv::Mat(4, 4, CV_8UC1, cv::Scalar(3)));
    QVERIFY(!recorder.isRecording());
    recorder.waitUntilWritten();
    QCOMPARE(pngsIn(dir.path()).size(), 1);
}

QTEST_MAIN(TestFrameRecorder)
#include "test_framerecorder.moc"
