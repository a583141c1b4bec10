// SPDX-License-Identifier: Apache-2.0
// Recording a camera stream: a 30 fps stream of 5 MP grey frames offered to the recorder, which
// writes every one as PNG into a tmpfs folder on its worker thread. The reading is the number of
// frames it had to skip because the writer was still busy (target 0).
#include "imagefiles/imagefiles.h"
#include "imaging/framerecorder.h"
#include "support/frames.h"
#include "support/pairbench.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <memory>

namespace {

constexpr int kFramesPerRun = 60; // two seconds of stream
constexpr double kFrameSeconds = 1.0 / 30;

// A camera-like picture: smooth shading with a little noise, each frame shifted so that no two
// are alike.
cv::Mat cameraFrame(int n)
{
    const rkbench::FrameSize size = rkbench::kFrame5mp;
    cv::Mat frame(size.height, size.width, CV_8UC1);
    for (int y = 0; y < frame.rows; ++y)
        frame.row(y).setTo(cv::Scalar((y / 8 + n) % 200 + 20));
    cv::Mat noise(frame.size(), CV_8UC1);
    cv::randn(noise, 0, 4);
    return frame + noise;
}

struct Recording {
    std::unique_ptr<QTemporaryDir> dir;
    std::vector<cv::Mat> frames;

    Recording()
    {
        // tmpfs, as the pair asks: /dev/shm where there is one.
        const QString shm = QStringLiteral("/dev/shm");
        dir = std::make_unique<QTemporaryDir>(QDir(shm).exists()
                                                  ? shm + QStringLiteral("/rk-record-XXXXXX")
                                                  : QDir::tempPath() + QStringLiteral("/rk-record-XXXXXX"));
        for (int n = 0; n < 8; ++n)
            frames.push_back(cameraFrame(n));
    }

    double skippedAt30fps()
    {
        rk::FrameRecorder recorder;
        // The limit is about real disks; a tmpfs in a test machine may be small.
        recorder.setFreeSpace([](const QString&) { return rk::FrameRecorder::kMinFreeBytes; });
        const QString folder = dir->filePath(QStringLiteral("captures/bench"));
        if (!recorder.start(folder, 1))
            return -1;
        const double start = rkbench::nowSeconds();
        for (int n = 0; n < kFramesPerRun; ++n) {
            // Each frame a fresh copy, as the camera callback makes one.
            recorder.offer(frames[size_t(n) % frames.size()].clone());
            const double due = start + (n + 1) * kFrameSeconds;
            while (rkbench::nowSeconds() < due)
                QThread::usleep(200);
        }
        recorder.waitUntilWritten();
        const double skipped = double(recorder.skipped());
        QDir(folder).removeRecursively();
        return skipped;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    auto recording = std::make_shared<Recording>();
    rkbench::registerReading("record_30fps_5mp_skipped", 0, [recording] { return recording->skippedAt30fps(); });
    return rkbench::runAll(argc, argv);
}
