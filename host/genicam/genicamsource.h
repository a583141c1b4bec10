// SPDX-License-Identifier: Apache-2.0
// A GenICam camera opened through Aravis as a frame source: a stream with a pool of buffers
// filled on Aravis's stream thread, each buffer converted into a frame of our own and handed
// back to the pool at once; only the newest frame waits for the host camera's worker.
#ifndef HOST_GENICAM_GENICAMSOURCE_H
#define HOST_GENICAM_GENICAMSOURCE_H

#include "host/camerabackend.h"

#include <QImage>

#include <arv.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace rkhost::genicam {

// Serialises Aravis's device list and device opening, which are process-wide.
std::recursive_mutex& aravisMutex();

class GenicamSource : public FrameSource {
public:
    explicit GenicamSource(const CameraOpenRequest& request);
    ~GenicamSource() override;
    GenicamSource(const GenicamSource&) = delete;
    GenicamSource& operator=(const GenicamSource&) = delete;

    // Opens the device, applies the settings (warning about each refusal when asked to) and
    // creates the stream; false and a message when the device is absent or its pixel format
    // cannot be converted; *found (when given) tells whether the device answered at all.
    bool connect(QString* error, bool reportRefusals, bool* found = nullptr);

    QImage next() override;
    bool simulated() const override { return false; }
    QString description() const override;
    bool pacesItself() const override { return paced; }
    void idle() override;
    FrameCounts counts() const override;

private:
    static void onNewBuffer(ArvStream* stream, gpointer self);
    static void onControlLost(ArvDevice* device, gpointer self);
    void applySettings(bool reportRefusals);
    void refuse(bool report, const char* key, const QString& value, const char* feature, GError* error);
    bool reconnect();
    void release();
    // Whether frames arriving now are kept; either way the newest frame so far is discarded.
    void setWanted(bool wanted);

    const CameraOpenRequest request;
    ArvCamera* camera = nullptr; // used on the worker thread only
    ArvStream* liveStream = nullptr;
    bool acquiring = false;
    bool paced = false;
    bool startRefused = false; // the camera refused to start acquiring since it was opened
    QString descriptionText;
    std::chrono::steady_clock::time_point nextRetry;

    mutable std::mutex mutex; // guards the members below and liveStream's replacement
    std::condition_variable frameReady;
    QImage newest;
    bool hasNewest = false;
    bool frameWanted = false;
    bool streamLost = false;
    long long dropped = 0;
    long long incomplete = 0;
    long long lostBefore = 0; // buffers lost by streams already closed
};

} // namespace rkhost::genicam

#endif // HOST_GENICAM_GENICAMSOURCE_H
