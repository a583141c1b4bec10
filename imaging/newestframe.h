// SPDX-License-Identifier: Apache-2.0
// Hand-over of frames from a producer thread (a camera) to the GUI thread that keeps only the
// newest one: a frame put while an older one is still pending replaces it, and the older one is
// dropped and counted. A window slower than its camera thus shows the latest frame and never
// builds up a queue of old ones.
#ifndef IMAGING_NEWESTFRAME_H
#define IMAGING_NEWESTFRAME_H

#include <QtGlobal>

#include <mutex>
#include <optional>
#include <utility>

namespace rk {

template <typename Frame>
class NewestFrame {
public:
    // Stores the frame as the pending one. True when nothing was pending before, i.e. the
    // consumer has to be told; false when it replaced a frame nobody had taken yet.
    bool put(Frame frame)
    {
        std::optional<Frame> replaced; // released after the lock, it may be large
        std::lock_guard<std::mutex> lock(mutex);
        ++receivedCount;
        const bool wasEmpty = !pending.has_value();
        if (!wasEmpty) {
            ++droppedCount;
            replaced = std::move(pending);
        }
        pending = std::move(frame);
        return wasEmpty;
    }

    // Takes the pending frame, leaving none; empty when there is none.
    std::optional<Frame> take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::optional<Frame> taken = std::move(pending);
        pending.reset();
        return taken;
    }

    bool hasPending() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return pending.has_value();
    }
    // Frames put so far, and those of them that a newer frame replaced before they were taken.
    quint64 received() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return receivedCount;
    }
    quint64 dropped() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return droppedCount;
    }

private:
    mutable std::mutex mutex;
    std::optional<Frame> pending;
    quint64 receivedCount = 0;
    quint64 droppedCount = 0;
};

} // namespace rk

#endif // IMAGING_NEWESTFRAME_H
