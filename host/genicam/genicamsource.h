// A GenICam camera opened through Aravis as a frame source: a stream with a pool of buffers
// filled on Aravis's stream thread, each buffer converted into a frame of our own and handed
// back to the pool at once; only the newest frame waits for the host camera's worker.
#ifndef GENICAMSOURCE_H
#define GENICAMSOURCE_H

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
    // cannot be converted.
    bool connect(QString* error, bool reportRefusals);

    QImage next() override;
    bool simulated() const override { return false; }
    QString description() const override;
    bool pacesItself() const override { return m_paced; }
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

    const CameraOpenRequest m_request;
    ArvCamera* m_camera = nullptr;   // used on the worker thread only
    ArvStream* m_stream = nullptr;
    bool m_acquiring = false;
    bool m_paced = false;
    bool m_startRefused = false; // the camera refused to start acquiring since it was opened
    QString m_description;
    std::chrono::steady_clock::time_point m_nextRetry;

    mutable std::mutex m_mutex; // guards the members below and m_stream's replacement
    std::condition_variable m_frameReady;
    QImage m_newest;
    bool m_hasNewest = false;
    bool m_wanted = false;
    bool m_lost = false;
    long long m_dropped = 0;
    long long m_incomplete = 0;
    long long m_lostBefore = 0; // buffers lost by streams already closed
};

} // namespace rkhost::genicam

#endif // GENICAMSOURCE_H
