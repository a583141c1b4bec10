// SPDX-License-Identifier: Apache-2.0
// Shared by the GenICam suites: the host's camera options for one GenICam station and a
// receiver that records what reaches it.
#ifndef TESTS_GENICAM_FAKECAMERA_H
#define TESTS_GENICAM_FAKECAMERA_H

#include "host/cameras.h"

#include <QImage>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <mutex>

namespace rktest {

struct Warnings {
    std::mutex mutex;
    QStringList lines;
    QString joined()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return lines.join('\n');
    }
    int count(const QString& part)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return int(lines.filter(part).size());
    }
};

inline rkhost::CameraOptions genicamOptions(int station, const rkhost::GenicamSettings& settings, double fps,
                                            Warnings* warnings)
{
    rkhost::CameraOptions o;
    o.framesPerSecond = fps;
    o.useVideoDevices = false;
    o.patternSize = QSize(64, 48);
    o.genicam.insert(station, settings);
    o.warn = [warnings](const QString& text) {
        std::lock_guard<std::mutex> lock(warnings->mutex);
        warnings->lines.append(text);
    };
    return o;
}

// A receiver must outlive the registrations that name it: declare it before the CameraManager,
// so that the cameras stop before it goes.
struct FrameLog {
    std::atomic<int> frames{0};
    std::atomic<int> sleepMs{0}; // a slow receiver
    std::mutex mutex;
    QImage last;
    static void onFrame(void* receiver, const QImage& frame)
    {
        auto* log = static_cast<FrameLog*>(receiver);
        {
            std::lock_guard<std::mutex> lock(log->mutex);
            log->last = frame.copy();
        }
        ++log->frames;
        if (log->sleepMs > 0)
            QThread::msleep(ulong(log->sleepMs.load()));
    }
    QImage lastFrame()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return last;
    }
};

} // namespace rktest

#endif // TESTS_GENICAM_FAKECAMERA_H
