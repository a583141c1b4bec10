#include "host/cameras.h"

#include "host/camerabackend.h"
#include "host/paramcodec.h"
#include "imagefiles/imagefiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace rkhost {

namespace {

constexpr int kRetryMs = 50;          // wait before retrying a source that gave no frame
constexpr int kPatternStepPx = 12;    // how far the pattern's disk moves per frame
constexpr int kPatternRadiusPx = 40;  // radius of that disk
constexpr int kPatternBackground = 60;
constexpr int kPatternForeground = 220;

class FolderSource : public FrameSource {
public:
    explicit FolderSource(const QString& folder) : m_folder(folder)
    {
        const QStringList filters{"*.bmp", "*.png", "*.jpg", "*.jpeg", "*.tif", "*.tiff", "*.xpm"};
        for (const QString& f : QDir(folder).entryList(filters, QDir::Files, QDir::Name))
            m_files.append(QDir(folder).filePath(f));
    }
    bool empty() const { return m_files.isEmpty(); }
    QImage next() override
    {
        for (int tries = 0; tries < m_files.size(); ++tries) {
            const QString file = m_files.at(m_index);
            m_index = (m_index + 1) % m_files.size();
            cv::Mat m;
            try {
                m = rk::imagefiles::read(file.toLocal8Bit().toStdString(), cv::IMREAD_UNCHANGED);
            } catch (const cv::Exception&) {
                m = cv::Mat();
            }
            if (!m.empty())
                return matToImageCopy(m);
        }
        return QImage();
    }
    bool simulated() const override { return true; }
    QString description() const override { return QStringLiteral("simulated camera (images of %1)").arg(m_folder); }

private:
    QString m_folder;
    QStringList m_files;
    int m_index = 0;
};

class PatternSource : public FrameSource {
public:
    PatternSource(int station, const QSize& size) : m_station(station), m_size(size) {}
    QImage next() override
    {
        cv::Mat m(m_size.height(), m_size.width(), CV_8UC1, cv::Scalar(kPatternBackground));
        const int travel = std::max(1, m_size.width() - 2 * kPatternRadiusPx);
        const int x = kPatternRadiusPx + (m_frame * kPatternStepPx) % travel;
        const int y = m_size.height() / 2;
        cv::circle(m, cv::Point(x, y), kPatternRadiusPx, cv::Scalar(kPatternForeground), cv::FILLED);
        cv::putText(m, cv::format("station %d frame %d", m_station, m_frame), cv::Point(10, 30),
                    cv::FONT_HERSHEY_SIMPLEX, 0.8, cv::Scalar(255), 2);
        ++m_frame;
        return matToImageCopy(m);
    }
    bool simulated() const override { return true; }
    QString description() const override { return QStringLiteral("simulated camera (moving pattern)"); }

private:
    int m_station;
    QSize m_size;
    int m_frame = 0;
};

} // namespace

std::unique_ptr<FrameSource> makeFolderSource(const QString& folder)
{
    auto source = std::make_unique<FolderSource>(folder);
    if (source->empty())
        return nullptr;
    return source;
}

std::unique_ptr<FrameSource> makePatternSource(int station, const QSize& size)
{
    return std::make_unique<PatternSource>(station, size);
}

HostCamera::HostCamera(int station, std::unique_ptr<FrameSource> source, double framesPerSecond)
    : m_station(station), m_source(std::move(source)), m_fps(framesPerSecond > 0 ? framesPerSecond : 0)
{
    m_worker = std::thread([this] { work(); });
}

HostCamera::~HostCamera() { shutdown(); }

bool HostCamera::SetImageCallback(void* receiver, ImageCallback callback)
{
    if (!receiver)
        return false;
    std::lock_guard<std::recursive_mutex> delivery(m_deliveryMutex);
    {
        std::lock_guard<std::mutex> state(m_stateMutex);
        if (m_stop)
            return false;
        if (!callback) {
            m_callbacks.erase(receiver);
            m_pending.erase(receiver);
        } else {
            m_callbacks[receiver] = callback;
            m_pending.insert(receiver);
        }
    }
    m_wake.notify_all();
    return true;
}

FrameCounts HostCamera::counts() const
{
    FrameCounts c = m_source->counts();
    c.delivered = m_delivered.load();
    return c;
}

int HostCamera::receiverCount() const
{
    std::lock_guard<std::mutex> state(m_stateMutex);
    return int(m_callbacks.size());
}

void HostCamera::shutdown()
{
    {
        std::lock_guard<std::recursive_mutex> delivery(m_deliveryMutex);
        std::lock_guard<std::mutex> state(m_stateMutex);
        m_stop = true;
        m_callbacks.clear();
        m_pending.clear();
    }
    m_wake.notify_all();
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
}

void HostCamera::deliver(const QImage& frame)
{
    std::lock_guard<std::recursive_mutex> delivery(m_deliveryMutex);
    std::vector<std::pair<void*, ImageCallback>> targets;
    {
        std::lock_guard<std::mutex> state(m_stateMutex);
        if (m_stop)
            return;
        if (m_fps > 0) {
            targets.assign(m_callbacks.begin(), m_callbacks.end());
            m_pending.clear();
        } else {
            // A snapshot is owed once per registration; the registration ends with it.
            for (void* r : m_pending) {
                auto it = m_callbacks.find(r);
                if (it != m_callbacks.end()) {
                    targets.emplace_back(r, it->second);
                    m_callbacks.erase(it);
                }
            }
            m_pending.clear();
        }
    }
    // Each call gets a frame of its own: a receiver may keep it or queue it to another thread
    // while the next receiver, or the source, goes on with theirs.
    for (const auto& t : targets) {
        t.second(t.first, frame.copy());
        ++m_delivered;
    }
}

void HostCamera::work()
{
    using clock = std::chrono::steady_clock;
    auto nextTick = clock::now();
    for (;;) {
        {
            std::unique_lock<std::mutex> state(m_stateMutex);
            const auto wanted = [this] { return m_stop || (m_fps > 0 ? !m_callbacks.empty() : !m_pending.empty()); };
            if (!wanted()) {
                state.unlock();
                m_source->idle();
                state.lock();
                m_wake.wait(state, wanted);
            }
            if (m_stop)
                return;
        }
        QImage frame;
        try {
            frame = m_source->next();
        } catch (const std::exception&) {
            // A frame OpenCV cannot convert is no frame; an exception must not end the thread.
            frame = QImage();
        }
        if (frame.isNull()) {
            std::unique_lock<std::mutex> state(m_stateMutex);
            m_wake.wait_for(state, std::chrono::milliseconds(kRetryMs), [this] { return m_stop; });
            continue;
        }
        deliver(frame);
        frame = QImage();
        if (m_fps > 0 && !m_source->pacesItself()) {
            nextTick += std::chrono::microseconds(static_cast<long long>(1e6 / m_fps));
            const auto now = clock::now();
            if (nextTick < now)
                nextTick = now;
            std::unique_lock<std::mutex> state(m_stateMutex);
            m_wake.wait_until(state, nextTick, [this] { return m_stop; });
        }
    }
}

CameraManager::CameraManager(const CameraOptions& options) : m_options(options) {}

CameraManager::~CameraManager() { shutdown(); }

HostCamera* CameraManager::camera(int cameraId)
{
    if (cameraId < 0)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_cameras.find(cameraId);
    if (it != m_cameras.end())
        return it->second.get();
    std::unique_ptr<FrameSource> source;
    if (m_options.genicam.contains(cameraId))
        source = openGenicam(cameraId);
#if defined(__linux__)
    const bool deviceExists = QFileInfo::exists(QStringLiteral("/dev/video%1").arg(cameraId));
#else
    const bool deviceExists = true;
#endif
    if (!source && m_options.useVideoDevices && deviceExists) {
        // The video backend is a module loaded on this first use; a device that cannot be
        // opened (or a missing module) falls back to the simulated camera without a word.
        if (CameraBackend* video = cameraBackend(QStringLiteral("video"), nullptr)) {
            CameraOpenRequest request;
            request.station = cameraId;
            request.framesPerSecond = m_options.framesPerSecond;
            source = video->open(request, nullptr);
        }
    }
    if (!source && m_options.folders.contains(cameraId))
        source = makeFolderSource(m_options.folders.value(cameraId));
    if (!source)
        source = makePatternSource(cameraId, m_options.patternSize);
    auto cam = std::make_unique<HostCamera>(cameraId, std::move(source), m_options.framesPerSecond);
    HostCamera* raw = cam.get();
    m_cameras.emplace(cameraId, std::move(cam));
    return raw;
}

void CameraManager::warn(const QString& text) const
{
    if (m_options.warn) {
        m_options.warn(text);
    } else {
        fprintf(stderr, "rkhost: warning: %s\n", qPrintable(text));
        fflush(stderr);
    }
}

std::unique_ptr<FrameSource> CameraManager::openGenicam(int station)
{
    const GenicamSettings settings = m_options.genicam.value(station);
    QString error;
    CameraBackend* backend = cameraBackend(QStringLiteral("genicam"), &error);
    std::unique_ptr<FrameSource> source;
    if (backend) {
        CameraOpenRequest request;
        request.station = station;
        request.settings = settings;
        request.framesPerSecond = m_options.framesPerSecond;
        request.warn = [this](const QString& text) { warn(text); };
        source = backend->open(request, &error);
    }
    if (!source)
        warn(QStringLiteral("station %1: GenICam camera %2 not opened, using the station's other camera: %3")
                 .arg(station)
                 .arg(settings.deviceId, error));
    return source;
}

ICamera* CameraManager::GetCamera(int cameraId, int* error)
{
    HostCamera* cam = camera(cameraId);
    if (error)
        *error = cam ? 0 : -1;
    return cam;
}

void CameraManager::shutdown()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& c : m_cameras)
        c.second->shutdown();
}

} // namespace rkhost
