// SPDX-License-Identifier: Apache-2.0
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

constexpr int kRetryMs = 50;         // wait before retrying a source that gave no frame
constexpr int kPatternStepPx = 12;   // how far the pattern's disk moves per frame
constexpr int kPatternRadiusPx = 40; // radius of that disk
constexpr int kPatternBackground = 60;
constexpr int kPatternForeground = 220;

class FolderSource : public FrameSource {
public:
    // The folder is listed once, here, in name order; files added later are not picked up.
    explicit FolderSource(const QString& imageFolder) : folder(imageFolder)
    {
        const QStringList filters{"*.bmp", "*.png", "*.jpg", "*.jpeg", "*.tif", "*.tiff", "*.xpm"};
        for (const QString& f : QDir(folder).entryList(filters, QDir::Files, QDir::Name))
            files.append(QDir(folder).filePath(f));
    }
    bool empty() const { return files.isEmpty(); }
    QImage next() override
    {
        // Tries each file at most once per call, so a folder of unreadable images ends in a null
        // image instead of an endless loop. With 3 files and index 2 the order is 2, 0, 1.
        for (int tries = 0; tries < files.size(); ++tries) {
            const QString file = files.at(index);
            index = (index + 1) % files.size();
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
    QString description() const override { return QStringLiteral("simulated camera (images of %1)").arg(folder); }

private:
    QString folder;
    QStringList files;
    int index = 0;
};

class PatternSource : public FrameSource {
public:
    PatternSource(int station, const QSize& frameSize) : stationNumber(station), size(frameSize) {}
    QImage next() override
    {
        cv::Mat m(size.height(), size.width(), CV_8UC1, cv::Scalar(kPatternBackground));
        // Keeps the whole disk inside the width: at 640 pixels travel is 560, so x runs from 40 to
        // at most 599, and frame 47 gives 40 + 564 % 560 = 44. The lower bound of 1 prevents a
        // modulo by zero or a negative number on narrow images.
        const int travel = std::max(1, size.width() - 2 * kPatternRadiusPx);
        const int x = kPatternRadiusPx + (frameNumber * kPatternStepPx) % travel;
        const int y = size.height() / 2;
        cv::circle(m, cv::Point(x, y), kPatternRadiusPx, cv::Scalar(kPatternForeground), cv::FILLED);
        cv::putText(m, cv::format("station %d frame %d", stationNumber, frameNumber), cv::Point(10, 30),
                    cv::FONT_HERSHEY_SIMPLEX, 0.8, cv::Scalar(255), 2);
        ++frameNumber;
        return matToImageCopy(m);
    }
    bool simulated() const override { return true; }
    QString description() const override { return QStringLiteral("simulated camera (moving pattern)"); }

private:
    int stationNumber;
    QSize size;
    int frameNumber = 0;
};

} // namespace

// Returns null when the folder has no matching file, which lets the manager go on to the pattern.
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

HostCamera::HostCamera(int station, std::unique_ptr<FrameSource> frameSource, double framesPerSecond)
    : stationNumber(station), source(std::move(frameSource)), fps(framesPerSecond > 0 ? framesPerSecond : 0)
{
    // Started in the body, not in the initializer list, because work() uses members declared after
    // worker, which must be constructed first.
    worker = std::thread([this] { work(); });
}

HostCamera::~HostCamera() { shutdown(); }

bool HostCamera::SetImageCallback(void* receiver, ImageCallback callback)
{
    if (!receiver)
        return false;
    const std::unique_lock<std::recursive_mutex> delivery = lockForChange();
    {
        std::lock_guard<std::mutex> state(stateMutex);
        if (stop)
            return false;
        if (!callback) {
            callbacks.erase(receiver);
            pending.erase(receiver);
        } else {
            callbacks[receiver] = callback;
            pending.insert(receiver);
        }
    }
    wake.notify_all();
    return true;
}

FrameCounts HostCamera::counts() const
{
    FrameCounts c = source->counts();
    // The source supplies the other counts; its own delivered value is replaced by the number of
    // callback calls made here.
    c.delivered = deliveredCount.load();
    return c;
}

int HostCamera::receiverCount() const
{
    std::lock_guard<std::mutex> state(stateMutex);
    return int(callbacks.size());
}

void HostCamera::shutdown()
{
    {
        const std::unique_lock<std::recursive_mutex> delivery = lockForChange();
        std::lock_guard<std::mutex> state(stateMutex);
        stop = true;
        callbacks.clear();
        pending.clear();
    }
    wake.notify_all();
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id())
        worker.join();
}

std::unique_lock<std::recursive_mutex> HostCamera::lockForChange()
{
    ++changesWaiting;
    std::unique_lock<std::recursive_mutex> delivery(deliveryMutex);
    --changesWaiting;
    return delivery;
}

void HostCamera::deliver(const QImage& frame)
{
    // A mutex is not fair: released and taken again at once after each slow callback, it would
    // never go to a thread waiting to unregister. Such a thread goes first.
    while (changesWaiting.load() > 0) {
        std::unique_lock<std::mutex> state(stateMutex);
        wake.wait_for(state, std::chrono::milliseconds(1), [this] { return stop || changesWaiting.load() == 0; });
    }
    std::lock_guard<std::recursive_mutex> delivery(deliveryMutex);
    std::vector<std::pair<void*, ImageCallback>> targets;
    {
        std::lock_guard<std::mutex> state(stateMutex);
        if (stop)
            return;
        if (fps > 0) {
            targets.assign(callbacks.begin(), callbacks.end());
            pending.clear();
        } else {
            // A snapshot is owed once per registration; the registration ends with it.
            for (void* r : pending) {
                auto it = callbacks.find(r);
                if (it != callbacks.end()) {
                    targets.emplace_back(r, it->second);
                    callbacks.erase(it);
                }
            }
            pending.clear();
        }
    }
    // Each call gets a frame of its own: a receiver may keep it or queue it to another thread
    // while the next receiver, or the source, goes on with theirs.
    for (const auto& t : targets) {
        t.second(t.first, frame.copy());
        ++deliveredCount;
    }
}

void HostCamera::work()
{
    using clock = std::chrono::steady_clock;
    auto nextTick = clock::now();
    for (;;) {
        {
            std::unique_lock<std::mutex> state(stateMutex);
            const auto wanted = [this] {
                return stop || (fps > 0 ? !callbacks.empty() : !pending.empty());
            };
            if (!wanted()) {
                // idle() runs without the lock, so registration is not held up by a slow device.
                // The wait below checks the condition again before sleeping, so a receiver added
                // meanwhile is not missed.
                state.unlock();
                source->idle();
                state.lock();
                wake.wait(state, wanted);
            }
            if (stop)
                return;
        }
        QImage frame;
        try {
            frame = source->next();
        } catch (const std::exception&) {
            // A frame OpenCV cannot convert is no frame; an exception must not end the thread.
            frame = QImage();
        }
        if (frame.isNull()) {
            std::unique_lock<std::mutex> state(stateMutex);
            wake.wait_for(state, std::chrono::milliseconds(kRetryMs), [this] { return stop; });
            continue;
        }
        deliver(frame);
        frame = QImage();
        if (fps > 0 && !source->pacesItself()) {
            // Counts from the previous tick, so time spent on fetching and delivering does not
            // stretch the period. At 25 frames per second the step is 40 ms; if the tick due at 80
            // ms is reached at 95 ms, it moves to 95 and the missed time is not made up with a
            // burst.
            nextTick += std::chrono::microseconds(static_cast<long long>(1e6 / fps));
            const auto now = clock::now();
            if (nextTick < now)
                nextTick = now;
            std::unique_lock<std::mutex> state(stateMutex);
            wake.wait_until(state, nextTick, [this] { return stop; });
        }
    }
}

CameraManager::CameraManager(const CameraOptions& cameraOptions) : options(cameraOptions) {}

CameraManager::~CameraManager() { shutdown(); }

HostCamera* CameraManager::camera(int cameraId)
{
    if (cameraId < 0)
        return nullptr;
    // Held while the source is opened, so two callers cannot open the same station twice. The
    // mutex is not recursive: a warning handler called during opening must not ask this manager
    // for a camera.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cameras.find(cameraId);
    if (it != cameras.end())
        return it->second.get();
    std::unique_ptr<FrameSource> source;
    if (options.genicam.contains(cameraId))
        source = openGenicam(cameraId);
#if defined(__linux__)
    const bool deviceExists = QFileInfo::exists(QStringLiteral("/dev/video%1").arg(cameraId));
#else
    // There is no device file to check here, so the video backend decides by trying to open the
    // device.
    const bool deviceExists = true;
#endif
    if (!source && options.useVideoDevices && deviceExists) {
        // The video backend is a module loaded on this first use; a device that cannot be
        // opened (or a missing module) falls back to the simulated camera without a word.
        if (CameraBackend* video = cameraBackend(QStringLiteral("video"), nullptr)) {
            CameraOpenRequest request;
            request.station = cameraId;
            request.framesPerSecond = options.framesPerSecond;
            source = video->open(request, nullptr);
        }
    }
    if (!source && options.folders.contains(cameraId))
        source = makeFolderSource(options.folders.value(cameraId));
    if (!source)
        source = makePatternSource(cameraId, options.patternSize);
    auto cam = std::make_unique<HostCamera>(cameraId, std::move(source), options.framesPerSecond);
    HostCamera* raw = cam.get();
    // Whichever source was found stays with the station; a camera that fell back to the pattern
    // does not look for its device again.
    cameras.emplace(cameraId, std::move(cam));
    return raw;
}

void CameraManager::warn(const QString& text) const
{
    if (options.warn) {
        options.warn(text);
    } else {
        fprintf(stderr, "rkhost: warning: %s\n", qPrintable(text));
        fflush(stderr);
    }
}

std::unique_ptr<FrameSource> CameraManager::openGenicam(int station)
{
    const GenicamSettings settings = options.genicam.value(station);
    // Filled by either the module load or the open, so the one warning below covers both failures.
    QString error;
    CameraBackend* backend = cameraBackend(QStringLiteral("genicam"), &error);
    std::unique_ptr<FrameSource> source;
    if (backend) {
        CameraOpenRequest request;
        request.station = station;
        request.settings = settings;
        request.framesPerSecond = options.framesPerSecond;
        request.warn = [this](const QString& text) {
            warn(text);
        };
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

// The cameras stay in the map, so pointers already handed out remain valid until the manager is
// destroyed, but their SetImageCallback now returns false.
void CameraManager::shutdown()
{
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& c : cameras)
        c.second->shutdown();
}

} // namespace rkhost
