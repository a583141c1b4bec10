// SPDX-License-Identifier: Apache-2.0
// Frames kept as an image set: every n-th frame offered is saved losslessly (PNG, 16-bit kept)
// into a folder by worker threads. Offering never waits for the disk: a frame the writers cannot
// take in time is counted as skipped. Writing stops by itself when the disk runs low.
#ifndef IMAGING_FRAMERECORDER_H
#define IMAGING_FRAMERECORDER_H

#include <QDateTime>
#include <QObject>
#include <QString>

#include <opencv2/core.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rk {

// The folder of a task's recordings under base: base/captures/<task name>, the name made safe
// as one path component (separators and other characters a file name cannot hold become "_",
// and a name of dots only is "_").
QString captureFolder(const QString& base, const QString& taskName);
// "<yyyyMMdd-hhmmss>-<n>.png"
QString captureFileName(const QDateTime& time, quint64 n);

class FrameRecorder : public QObject {
    Q_OBJECT
public:
    // Writing stops when the recording's disk has less free space than this.
    static constexpr qint64 kMinFreeBytes = qint64(1) << 30;
    // Frames waiting for a writer at most; a frame offered while they wait is skipped.
    static constexpr int kQueueCapacity = 3;
    // Writer threads: encoding one 5 MP frame as PNG takes about two frame times of a 30 fps
    // stream, so one thread alone would fall behind.
    static constexpr int kWriters = 3;
    // Free bytes on the disk of a folder; replaceable for tests.
    using FreeSpace = std::function<qint64(const QString& folder)>;

    explicit FrameRecorder(QObject* parent = nullptr);
    ~FrameRecorder() override;

    // Records into folder (made if missing), every everyNth frame offered (1: every one). False,
    // and nothing recorded, when the folder cannot be made or its disk is low.
    bool start(const QString& folder, int everyNth);
    // Stops taking frames; the ones already handed over are still written.
    void stop();
    bool isRecording() const { return recording; }
    QString folder() const { return targetFolder; }

    // A frame was shown. Its pixels are shared, not copied: they must not change afterwards.
    void offer(const cv::Mat& frame);
    // Waits until the writers have written what they were handed (for tests and benchmarks).
    void waitUntilWritten();

    quint64 written() const { return writtenCount.load(); }
    quint64 skipped() const { return skippedCount.load(); }

    void setFreeSpace(FreeSpace measure) { freeSpace = std::move(measure); }

signals:
    // The writer saved a frame or one was skipped (emitted on the thread that noticed).
    void sgCountsChanged();
    // Recording ended by itself: the disk ran low (emitted on the recorder's thread).
    void sgStoppedByItself();

private:
    struct Job {
        cv::Mat frame;
        QString path;
    };
    void writeLoop();
    void diskRanLow();

    std::vector<std::thread> writers;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> jobs;
    int writing = 0; // jobs the writers hold
    bool quit = false;
    bool recording = false;
    QString targetFolder;
    int every = 1;
    quint64 offered = 0;
    quint64 saved = 0; // frames handed over, for the file names
    std::atomic<quint64> writtenCount{0};
    std::atomic<quint64> skippedCount{0};
    std::atomic<bool> lowDisk{false};
    FreeSpace freeSpace;
};

} // namespace rk

#endif // IMAGING_FRAMERECORDER_H
