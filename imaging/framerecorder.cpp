// SPDX-License-Identifier: Apache-2.0
#include "imaging/framerecorder.h"

#include "imagefiles/imagefiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

namespace rk {

QString captureFolder(const QString& base, const QString& taskName)
{
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x{0}-\\x{1f}]"));
    QString name = taskName;
    name.replace(unsafe, QStringLiteral("_"));
    if (name.trimmed().isEmpty() || name.count(QLatin1Char('.')) == name.size())
        name = QStringLiteral("_");
    return QDir(base).filePath(QStringLiteral("captures/") + name);
}

QString captureFileName(const QDateTime& time, quint64 n)
{
    return time.toString(QStringLiteral("yyyyMMdd-hhmmss")) + QLatin1Char('-') + QString::number(n) +
           QStringLiteral(".png");
}

FrameRecorder::FrameRecorder(QObject* parent)
    : QObject(parent), freeSpace([](const QString& folder) { return QStorageInfo(folder).bytesAvailable(); })
{
    for (int i = 0; i < kWriters; ++i)
        writers.emplace_back([this] { writeLoop(); });
}

FrameRecorder::~FrameRecorder()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
    }
    wake.notify_all();
    for (std::thread& writer : writers)
        writer.join();
}

bool FrameRecorder::start(const QString& folder, int everyNth)
{
    stop();
    if (!QDir().mkpath(folder) || freeSpace(folder) < kMinFreeBytes)
        return false;
    // The codecs are loaded here rather than by the first write, which would hold up the writer.
    std::vector<uchar> warmUp;
    rk::imagefiles::encode(".png", cv::Mat(1, 1, CV_8UC1, cv::Scalar(0)), warmUp);
    targetFolder = folder;
    every = qMax(1, everyNth);
    offered = 0;
    saved = 0;
    writtenCount = 0;
    skippedCount = 0;
    lowDisk = false;
    recording = true;
    return true;
}

void FrameRecorder::stop() { recording = false; }

void FrameRecorder::offer(const cv::Mat& frame)
{
    if (!recording || frame.empty())
        return;
    if (lowDisk) {
        recording = false;
        return;
    }
    if (offered++ % quint64(every) != 0)
        return;
    const QString path = QDir(targetFolder).filePath(captureFileName(QDateTime::currentDateTime(), ++saved));
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (int(jobs.size()) >= kQueueCapacity) {
            --saved; // its number goes to the next frame that is written
            ++skippedCount;
        } else {
            jobs.push_back({frame, path});
        }
    }
    wake.notify_one();
    emit sgCountsChanged();
}

void FrameRecorder::waitUntilWritten()
{
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return jobs.empty() && writing == 0; });
}

void FrameRecorder::writeLoop()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return quit || !jobs.empty(); });
        if (jobs.empty() && quit)
            return;
        Job job = std::move(jobs.front());
        jobs.pop_front();
        ++writing;
        lock.unlock();
        const bool low = freeSpace(QFileInfo(job.path).absolutePath()) < kMinFreeBytes;
        if (!low && rk::imagefiles::write(job.path.toLocal8Bit().toStdString(), job.frame))
            ++writtenCount;
        job.frame.release(); // the pixels go before the lock is taken again
        if (low)
            diskRanLow();
        else
            emit sgCountsChanged();
        lock.lock();
        if (low)
            jobs.clear();
        --writing;
        idle.notify_all();
    }
}

void FrameRecorder::diskRanLow()
{
    if (!lowDisk.exchange(true))
        emit sgStoppedByItself();
}

} // namespace rk
