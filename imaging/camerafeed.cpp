// SPDX-License-Identifier: Apache-2.0
#include "imaging/camerafeed.h"

#include <QHash>
#include <QThread>

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

namespace rk {

namespace {

// The feeds by the receiver their cameras call back with. A callback finds its feed here, so a
// late frame for a feed that is gone finds nothing.
struct FeedRegistry {
    std::mutex mutex;
    QHash<void*, CameraFeed*> feeds;
    QHash<CameraFeed*, int> inFlight; // callbacks running in a feed right now
};

FeedRegistry& registry()
{
    static FeedRegistry instance;
    return instance;
}

// A serial per registration across all feeds; 0 means "no registration".
std::atomic<quint64> lastSerial{0};

} // namespace

// One callback per place of a feed: the callback a camera calls tells which registration the
// frame belongs to, while the context stays the feed's receiver.
template <int Slot>
void feedCallback(void* receiver, const QImage& frame)
{
    CameraFeed::deliver(receiver, Slot, frame);
}

namespace {

template <std::size_t... Slots>
constexpr std::array<ImageCallback, sizeof...(Slots)> makeCallbacks(std::index_sequence<Slots...>)
{
    return {&feedCallback<int(Slots)>...};
}

constexpr std::array<ImageCallback, CameraFeed::kMaxCameras> kCallbacks =
    makeCallbacks(std::make_index_sequence<CameraFeed::kMaxCameras>());

} // namespace

CameraFeed::CameraFeed(void* receiver_, TakeOver takeOver_, QObject* parent)
    : QObject(parent), receiver(receiver_), takeOver(takeOver_)
{
    for (std::atomic<quint64>& serial : serials)
        serial = 0;
    FeedRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.feeds.insert(receiver, this);
}

CameraFeed::~CameraFeed()
{
    stop();
    FeedRegistry& r = registry();
    // Gone from the registry first, then wait for callbacks that found the feed before.
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        if (r.feeds.value(receiver) == this)
            r.feeds.remove(receiver);
    }
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            if (r.inFlight.value(this) == 0) {
                r.inFlight.remove(this);
                return;
            }
        }
        QThread::yieldCurrentThread();
    }
}

void CameraFeed::deliver(void* receiver, int slot, const QImage& frame)
{
    FeedRegistry& r = registry();
    CameraFeed* feed = nullptr;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        feed = r.feeds.value(receiver);
        if (!feed)
            return;
        ++r.inFlight[feed];
    }
    feed->accept(slot, frame);
    std::lock_guard<std::mutex> lock(r.mutex);
    --r.inFlight[feed];
}

void CameraFeed::accept(int slot, const QImage& frame)
{
    // May run on a camera thread: copy the lent frame once and leave it as the newest pending
    // one. Only a frame that found none pending is signalled; later ones replace it until the
    // window takes it, so a slow window never queues frames up.
    const quint64 serial = serials[slot].load();
    if (serial == 0) {
        ++discardedCount;
        return;
    }
    OwnedFrame owned = takeOver ? takeOver(frame) : takeOverFrame(frame, pool);
    owned.source = serial;
    const QImage shown = owned.image;
    if (frames.put(std::move(owned)))
        emit frameReady(shown);
}

bool CameraFeed::start(ICamera* camera, int station)
{
    if (!camera)
        return false;
    int free = -1;
    for (int i = 0; i < kMaxCameras; ++i) {
        const int slot = (nextSlot + i) % kMaxCameras;
        if (serials[slot].load() != 0 && registrations[slot].camera == camera) {
            // Registered again under the same place: a camera that sends one frame per
            // registration sends the next one, a streaming camera goes on as it was.
            registrations[slot].station = station;
            return camera->SetImageCallback(receiver, kCallbacks[size_t(slot)]);
        }
        if (free < 0 && serials[slot].load() == 0)
            free = slot;
    }
    if (free < 0)
        return false;
    // Places are used in turn, so a place freed a moment ago is the last to be taken again.
    nextSlot = (free + 1) % kMaxCameras;
    registrations[free] = {camera, station};
    // Open before registering: a host may deliver a first frame from within the call.
    serials[free] = ++lastSerial;
    if (!camera->SetImageCallback(receiver, kCallbacks[size_t(free)])) {
        serials[free] = 0;
        registrations[free] = {};
        updateRunning();
        return false;
    }
    updateRunning();
    return true;
}

void CameraFeed::release(int slot)
{
    // Never a null callback: a host may call whatever it was given.
    serials[slot] = 0;
    if (ICamera* camera = std::exchange(registrations[slot].camera, nullptr))
        camera->SetImageCallback(receiver, rk::ignoreCameraFrame);
}

void CameraFeed::stop()
{
    for (int slot = 0; slot < kMaxCameras; ++slot)
        if (serials[slot].load() != 0)
            release(slot);
    updateRunning();
}

void CameraFeed::keepStation(int station)
{
    for (int slot = 0; slot < kMaxCameras; ++slot)
        if (serials[slot].load() != 0 && registrations[slot].station != station)
            release(slot);
    updateRunning();
}

bool CameraFeed::streams(quint64 serial) const
{
    return serial != 0 && std::any_of(std::begin(serials), std::end(serials),
                                      [serial](const std::atomic<quint64>& s) { return s.load() == serial; });
}

std::optional<OwnedFrame> CameraFeed::take(bool* fromStoppedCamera)
{
    std::optional<OwnedFrame> taken = frames.take();
    const bool stale = taken && !streams(taken->source);
    if (fromStoppedCamera)
        *fromStoppedCamera = stale;
    if (!stale)
        return taken;
    ++discardedCount;
    return std::nullopt;
}

void CameraFeed::updateRunning()
{
    const bool now = std::any_of(std::begin(serials), std::end(serials),
                                 [](const std::atomic<quint64>& s) { return s.load() != 0; });
    if (now == running)
        return;
    running = now;
    emit runningChanged(running);
}

} // namespace rk
