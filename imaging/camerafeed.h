// SPDX-License-Identifier: Apache-2.0
// The camera feed of a window: the cameras it registered its frame callback with, each for a
// station, and the hand-over of their frames (copied once, newest only) to the window's thread.
// Stopping a camera registers the ignoring callback (never null); a frame that a camera sent
// before it was stopped is dropped when the window takes frames, not stored.
#ifndef IMAGING_CAMERAFEED_H
#define IMAGING_CAMERAFEED_H

#include "imaging/cameraframe.h"
#include "imaging/framepool.h"
#include "imaging/newestframe.h"
#include <rkdesigner/rkdesigner.h>

#include <QImage>
#include <QObject>

#include <atomic>
#include <optional>

namespace rk {

class CameraFeed : public QObject {
    Q_OBJECT
public:
    // How the callback turns a lent frame into one the feed owns (it runs on the camera's thread).
    // Without one, the frame is copied into a buffer of the feed's pool (takeOverFrame with it).
    using TakeOver = OwnedFrame (*)(const QImage& frame);
    // Cameras a feed holds at once; a camera stopped frees its place for a later one.
    static constexpr int kMaxCameras = 8;

    // receiver is the context the cameras call back with (the window that owns the feed); it
    // stays the same for every registration.
    explicit CameraFeed(void* receiver, TakeOver takeOver = nullptr, QObject* parent = nullptr);
    ~CameraFeed() override;

    // Registers the feed's callback with the camera for a station. A camera already streaming
    // into the feed is registered again with the same callback (one that sends a frame per
    // registration sends the next). False when the host refused or the feed is full.
    bool start(ICamera* camera, int station);
    // Every camera gets the ignoring callback; a frame of theirs still pending is dropped by take().
    void stop();
    // Cameras registered for another station get the ignoring callback; frames of theirs still
    // pending are dropped by take().
    void keepStation(int station);
    // True while some camera streams into the feed.
    bool isRunning() const { return running; }

    // On the window's thread: the newest pending frame if its camera still streams into the
    // feed. A frame of a stopped camera is dropped (counted as discarded), and fromStoppedCamera
    // tells that case apart from "nothing pending".
    std::optional<OwnedFrame> take(bool* fromStoppedCamera = nullptr);
    bool hasPending() const { return frames.hasPending(); }
    // Frames handed to the feed, those a newer frame replaced before they were taken, and those
    // that came from a stopped camera and were thrown away.
    quint64 received() const { return frames.received(); }
    quint64 dropped() const { return frames.dropped(); }
    quint64 discarded() const { return discardedCount.load(); }
    // The hand-over itself, for tests and benchmarks that watch it.
    NewestFrame<OwnedFrame>& pendingFrames() { return frames; }
    // The buffers frames are copied into when the feed has no TakeOver of its own.
    const FramePool& framePool() const { return pool; }

signals:
    // Emitted on the camera's thread when a frame became pending and none was before; the
    // consumer takes it (or a newer one) with take().
    void frameReady(QImage frame);
    // Emitted on the window's thread when the first camera starts or the last one stops.
    void runningChanged(bool running);

private:
    template <int Slot>
    friend void feedCallback(void* receiver, const QImage& frame);
    static void deliver(void* receiver, int slot, const QImage& frame);
    void accept(int slot, const QImage& frame);
    void release(int slot);
    bool streams(quint64 serial) const;
    void updateRunning();

    struct Registration {
        ICamera* camera = nullptr;
        int station = 0;
    };

    void* receiver;
    TakeOver takeOver;
    FramePool pool;
    // Per place: the serial of the registration that streams into it, 0 when it is free. Read
    // by the camera threads; a frame carries the serial it arrived under.
    std::atomic<quint64> serials[kMaxCameras];
    Registration registrations[kMaxCameras];
    int nextSlot = 0;
    NewestFrame<OwnedFrame> frames;
    std::atomic<quint64> discardedCount{0};
    bool running = false;
};

} // namespace rk

#endif // IMAGING_CAMERAFEED_H
