// SPDX-License-Identifier: Apache-2.0
// Whole-frame buffers reused from one camera frame to the next. Copying a 20 MP frame into
// memory that was touched before costs a fraction of copying it into fresh pages, so the feed
// copies each frame into a spare buffer of the pool. A buffer is a cv::Mat whose memory goes
// back to the pool when the last matrix sharing it is gone (the task's working image, the
// viewer's image, a run, a recorder job): nothing still reading it is ever overwritten.
#ifndef IMAGING_FRAMEPOOL_H
#define IMAGING_FRAMEPOOL_H

#include <QtGlobal>

#include <opencv2/core.hpp>

namespace rk {

class FramePool {
public:
    // Buffers kept for reuse at most; more come back only while frames are held longer.
    static constexpr int kDefaultSpares = 4;

    explicit FramePool(int maxSpares = kDefaultSpares);
    // Spares are freed; a buffer still in use stays valid and is freed by its last holder.
    ~FramePool();
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;

    // A continuous matrix of that size and type that nobody else holds: a spare when there is
    // one, a new buffer otherwise. A byte size other than the last one asked for (a frame of
    // another size or format) frees the spares, which were made for the old frames, and buffers
    // of the old size are freed when they come back. Safe to call from any thread.
    cv::Mat acquire(int rows, int cols, int type);

    // Spares waiting now, buffers in use, buffers made so far and acquisitions a spare served.
    int spares() const;
    int inUse() const;
    quint64 made() const;
    quint64 reused() const;

private:
    class Allocator;
    Allocator* allocator; // lives on after the pool while buffers of it are in use
};

} // namespace rk

#endif // IMAGING_FRAMEPOOL_H
