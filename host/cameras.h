// SPDX-License-Identifier: Apache-2.0
// Cameras of the reference host. A camera opens the GenICam device its station names (through
// the separately loaded GenICam module) or the video device of its station when there is one;
// otherwise it simulates one (the images of a folder in turn, or a moving pattern).
// Frames are delivered on the camera's own worker thread: one frame per registration, or a
// stream at a fixed rate until the receiver unregisters. Each frame handed to a callback is
// the callback's own: its pixels are shared with no memory another thread writes.
#ifndef HOST_CAMERAS_H
#define HOST_CAMERAS_H

#include "host/genicamsettings.h"
#include "host/rkhostglobal.h"
#include <rkdesigner/rkdesigner.h>

#include <QImage>
#include <QMap>
#include <QSize>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace rkhost {

// Frames a camera counted besides those it delivered.
struct FrameCounts {
    long long delivered = 0;  // frames handed to receivers (one per receiver call)
    long long dropped = 0;    // complete frames replaced by a newer one before anyone took them
    long long incomplete = 0; // frames the camera sent only in part
    long long lost = 0;       // frames the camera sent while no buffer was free
};

// Where frames come from.
class RKHOST_EXPORT FrameSource {
public:
    virtual ~FrameSource() = default;
    // The next frame; a null image when none could be taken this time. A source that paces
    // itself blocks (briefly) until its next frame arrives.
    virtual QImage next() = 0;
    virtual bool simulated() const = 0;
    virtual QString description() const = 0;
    // True when next() already waits for the camera's own frame rate.
    virtual bool pacesItself() const { return false; }
    // Nobody wants frames for now (a device may stop acquiring until next() is called again).
    virtual void idle() {}
    virtual FrameCounts counts() const { return FrameCounts(); }
};

struct CameraOptions {
    double framesPerSecond = 0;          // 0: one frame per registration (snapshot)
    bool useVideoDevices = true;         // try /dev/video<station> first
    QMap<int, QString> folders;          // simulated camera images per station
    QSize patternSize = QSize(640, 480); // size of the synthetic pattern
    QMap<int, GenicamSettings> genicam;  // GenICam camera per station
    // Warnings (a GenICam device absent or refusing a setting, a disconnect); may be called on
    // any thread. Unset: written to standard error.
    std::function<void(const QString&)> warn;
};

class RKHOST_EXPORT HostCamera final : public ICamera {
public:
    HostCamera(int station, std::unique_ptr<FrameSource> source, double framesPerSecond);
    ~HostCamera();
    HostCamera(const HostCamera&) = delete;
    HostCamera& operator=(const HostCamera&) = delete;

    // Registers or replaces the receiver's callback; null unregisters it. When this returns, no
    // call of the receiver's previous callback is running; after unregistering, none will follow.
    // Callbacks must not wait for the thread that calls this (use queued signals).
    bool SetImageCallback(void* receiver, ImageCallback callback) override;

    // Unregisters every receiver (with the same guarantee) and stops the worker.
    void shutdown();
    int station() const { return stationNumber; }
    bool simulated() const { return source->simulated(); }
    QString description() const { return source->description(); }
    int receiverCount() const;
    long long deliveredFrames() const { return deliveredCount.load(); }
    FrameCounts counts() const;

private:
    void work();
    // Calls every due receiver, each with its own deep copy of frame.
    void deliver(const QImage& frame);
    // Takes deliveryMutex for a change of receivers; the worker lets such a change in before
    // its next delivery, so a stream of slow callbacks cannot keep it out.
    std::unique_lock<std::recursive_mutex> lockForChange();

    const int stationNumber;
    std::unique_ptr<FrameSource> source;
    const double fps;
    std::recursive_mutex deliveryMutex; // held while callbacks run and while they change
    std::atomic<int> changesWaiting{0}; // threads waiting for deliveryMutex to change receivers
    mutable std::mutex stateMutex;
    std::condition_variable wake;
    std::map<void*, ImageCallback> callbacks;
    std::set<void*> pending; // receivers still owed their snapshot
    bool stop = false;
    std::thread worker;
    std::atomic<long long> deliveredCount{0};
};

class RKHOST_EXPORT CameraManager final : public ICameraManager {
public:
    explicit CameraManager(const CameraOptions& options = CameraOptions());
    ~CameraManager();
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    // The camera of a station, created on first use; error 0 when a camera is returned,
    // -1 (and null) for a negative id.
    ICamera* GetCamera(int cameraId, int* error) override;
    HostCamera* camera(int cameraId);
    // Unregisters all receivers of all cameras and stops their threads.
    void shutdown();

private:
    std::unique_ptr<FrameSource> openGenicam(int station);
    void warn(const QString& text) const;

    CameraOptions options;
    std::mutex mutex;
    std::map<int, std::unique_ptr<HostCamera>> cameras;
};

// Frame sources, exposed for tests and for the headless tools.
RKHOST_EXPORT std::unique_ptr<FrameSource> makeFolderSource(const QString& folder);
RKHOST_EXPORT std::unique_ptr<FrameSource> makePatternSource(int station, const QSize& size);

} // namespace rkhost

#endif // HOST_CAMERAS_H
