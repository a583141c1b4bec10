// SPDX-License-Identifier: Apache-2.0
#include "imaging/framepool.h"

#include <mutex>
#include <vector>

namespace rk {

// The matrices' allocator: OpenCV calls deallocate when a buffer's last reference is released,
// and the memory then joins the spares instead of being freed. It outlives the pool as long as
// buffers of it are in use, and deletes itself with the last of them.
class FramePool::Allocator final : public cv::MatAllocator {
public:
    explicit Allocator(int maxSpares_) : maxSpares(maxSpares_) {}

    cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step, cv::AccessFlag,
                           cv::UMatUsageFlags) const override
    {
        size_t total = CV_ELEM_SIZE(type);
        for (int i = dims - 1; i >= 0; --i) {
            if (step) {
                if (data && step[i] != cv::Mat::AUTO_STEP)
                    total = step[i];
                else
                    step[i] = total;
            }
            total *= size_t(sizes[i]);
        }
        auto* u = new cv::UMatData(this);
        u->size = total;
        if (data) {
            u->data = u->origdata = static_cast<uchar*>(data);
            u->flags |= cv::UMatData::USER_ALLOCATED;
            return u;
        }
        uchar* memory = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++used;
            if (total == spareBytes && !spareList.empty()) {
                memory = spareList.back();
                spareList.pop_back();
                ++reuseCount;
            } else {
                ++madeCount;
            }
        }
        if (!memory)
            memory = static_cast<uchar*>(cv::fastMalloc(total));
        u->data = u->origdata = memory;
        return u;
    }

    bool allocate(cv::UMatData*, cv::AccessFlag, cv::UMatUsageFlags) const override { return false; }

    void deallocate(cv::UMatData* u) const override
    {
        if (!u)
            return;
        CV_Assert(u->refcount == 0 && u->urefcount == 0);
        if (u->flags & cv::UMatData::USER_ALLOCATED) {
            delete u;
            return;
        }
        uchar* memory = u->origdata;
        const size_t bytes = u->size;
        delete u;
        bool last = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            --used;
            if (!closed && bytes == spareBytes && int(spareList.size()) < maxSpares) {
                spareList.push_back(memory);
                memory = nullptr;
            }
            last = closed && used == 0;
        }
        cv::fastFree(memory);
        if (last)
            delete this;
    }

    // The next buffers are of this many bytes; spares of another size are freed.
    void expect(size_t bytes) const
    {
        std::vector<uchar*> stale;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (bytes == spareBytes)
                return;
            spareBytes = bytes;
            stale.swap(spareList);
        }
        for (uchar* memory : stale)
            cv::fastFree(memory);
    }

    // The pool is gone: spares are freed, and the allocator with the last buffer in use.
    void close()
    {
        std::vector<uchar*> stale;
        bool last = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            closed = true;
            stale.swap(spareList);
            last = used == 0;
        }
        for (uchar* memory : stale)
            cv::fastFree(memory);
        if (last)
            delete this;
    }

    int spareCount() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return int(spareList.size());
    }
    int usedCount() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return used;
    }
    quint64 made() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return madeCount;
    }
    quint64 reused() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return reuseCount;
    }

private:
    // OpenCV's allocator interface is const; the pool's state changes behind it.
    const int maxSpares;
    mutable std::mutex mutex;
    mutable std::vector<uchar*> spareList;
    mutable size_t spareBytes = 0;
    mutable int used = 0;
    mutable quint64 madeCount = 0;
    mutable quint64 reuseCount = 0;
    mutable bool closed = false;
};

FramePool::FramePool(int maxSpares) : allocator(new Allocator(qMax(0, maxSpares))) {}

FramePool::~FramePool() { allocator->close(); }

cv::Mat FramePool::acquire(int rows, int cols, int type)
{
    allocator->expect(size_t(rows) * size_t(cols) * CV_ELEM_SIZE(type));
    cv::Mat buffer;
    buffer.allocator = allocator;
    buffer.create(rows, cols, type);
    // Later reallocations of this header (create with another size) use the default allocator.
    buffer.allocator = nullptr;
    return buffer;
}

int FramePool::spares() const { return allocator->spareCount(); }
int FramePool::inUse() const { return allocator->usedCount(); }
quint64 FramePool::made() const { return allocator->made(); }
quint64 FramePool::reused() const { return allocator->reused(); }

} // namespace rk
