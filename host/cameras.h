// Cameras of the reference host. A camera opens the video device of its station when there
// is one; otherwise it simulates one (the images of a folder in turn, or a moving pattern).
// Frames are delivered on the camera's own worker thread: one frame per registration, or a
// stream at a fixed rate until the receiver unregisters.
#ifndef CAMERAS_H
#define CAMERAS_H

#include "host/rkhostglobal.h"
#include "plugin/rkdesigner.h"

#include <QImage>
#include <QMap>
#include <QSize>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace rkhost {

// Where frames come from.
class RKHOST_EXPORT FrameSource {
public:
    virtual ~FrameSource() = default;
    // The next frame; a null image when none could be taken this time.
    virtual QImage next() = 0;
    virtual bool simulated() const = 0;
    virtual QString description() const = 0;
};

struct CameraOptions {
    double framesPerSecond = 0;         // 0: one frame per registration (snapshot)
    bool useVideoDevices = true;        // try /dev/video<station> first
    QMap<int, QString> folders;         // simulated camera images per station
    QSize patternSize = QSize(640, 480); // size of the synthetic pattern
};

class RKHOST_EXPORT HostCamera : public ICamera {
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
    int station() const { return m_station; }
    bool simulated() const { return m_source->simulated(); }
    QString description() const { return m_source->description(); }
    int receiverCount() const;
    long long deliveredFrames() const { return m_delivered.load(); }

private:
    void work();
    void deliver(const QImage& frame);

    const int m_station;
    std::unique_ptr<FrameSource> m_source;
    const double m_fps;
    std::recursive_mutex m_deliveryMutex; // held while callbacks run and while they change
    mutable std::mutex m_stateMutex;
    std::condition_variable m_wake;
    std::map<void*, ImageCallback> m_callbacks;
    std::set<void*> m_pending; // receivers still owed their snapshot
    bool m_stop = false;
    std::thread m_worker;
    std::atomic<long long> m_delivered{0};
};

class RKHOST_EXPORT CameraManager : public ICameraManager {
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
    CameraOptions m_options;
    std::mutex m_mutex;
    std::map<int, std::unique_ptr<HostCamera>> m_cameras;
};

// Frame sources, exposed for tests and for the headless tools.
RKHOST_EXPORT std::unique_ptr<FrameSource> makeFolderSource(const QString& folder);
RKHOST_EXPORT std::unique_ptr<FrameSource> makePatternSource(int station, const QSize& size);

} // namespace rkhost

#endif // CAMERAS_H
