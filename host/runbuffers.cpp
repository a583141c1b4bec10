// SPDX-License-Identifier: Apache-2.0
#include "host/runbuffers.h"

#include "host/paramcodec.h"

#include <opencv2/imgproc.hpp>

#include <QMutex>

#include <cstdlib>
#include <vector>

namespace rkhost {

namespace {

// The pool holds no more than this many free buffers nor bytes: enough for a run's outputs
// alternating with the ones the designer still shows, not a store of every size seen.
constexpr size_t kMaxFreeBuffers = 4;
constexpr size_t kMaxFreeBytes = size_t(512) << 20;
constexpr int kRowAlignment = 4; // QImage rows are 32-bit aligned

struct Buffer {
    uchar* data = nullptr;
    size_t bytes = 0;
};

class ImagePool {
public:
    Buffer take(size_t bytes)
    {
        {
            QMutexLocker lock(&mutex);
            for (auto it = free.begin(); it != free.end(); ++it)
                if (it->bytes == bytes) {
                    const Buffer b = *it;
                    free.erase(it);
                    freeBytes -= b.bytes;
                    return b;
                }
        }
        return Buffer{static_cast<uchar*>(std::malloc(bytes)), bytes};
    }
    void give(const Buffer& b)
    {
        QMutexLocker lock(&mutex);
        free.push_back(b);
        freeBytes += b.bytes;
        // The oldest go first.
        while (free.size() > kMaxFreeBuffers || freeBytes > kMaxFreeBytes) {
            freeBytes -= free.front().bytes;
            std::free(free.front().data);
            free.erase(free.begin());
        }
    }
    int size()
    {
        QMutexLocker lock(&mutex);
        return int(free.size());
    }

private:
    QMutex mutex;
    std::vector<Buffer> free;
    size_t freeBytes = 0;
};

// Never destroyed: images may outlive static destruction at exit.
ImagePool& pool()
{
    static auto* shared = new ImagePool;
    return *shared;
}

void giveBack(void* info)
{
    auto* b = static_cast<Buffer*>(info);
    pool().give(*b);
    delete b;
}

} // namespace

cv::Mat runImageCopy(const cv::Mat& image)
{
    thread_local cv::Mat warm;
    const cv::Mat eight = toEightBit(image);
    if (eight.data != image.data)
        return eight; // converted: already a copy of its own
    // A buffer still shared (a caller kept a copy past its run) is left to it.
    if (warm.u && warm.u->refcount > 1)
        warm = cv::Mat();
    eight.copyTo(warm);
    return warm;
}

QImage pooledImageCopy(const cv::Mat& image)
{
    const cv::Mat m = toEightBit(image);
    if (m.empty() || (m.channels() != 1 && m.channels() != 3))
        return matToImageCopy(image);
    const bool grey = m.channels() == 1;
    const QImage::Format format = grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888;
    const int bytesPerLine = (m.cols * m.channels() + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    auto* buffer = new Buffer(pool().take(size_t(bytesPerLine) * size_t(m.rows)));
    if (!buffer->data) {
        delete buffer;
        return matToImageCopy(image);
    }
    QImage img(buffer->data, m.cols, m.rows, bytesPerLine, format, &giveBack, buffer);
    cv::Mat wrap(m.rows, m.cols, CV_8UC(m.channels()), buffer->data, size_t(bytesPerLine));
    if (grey)
        m.copyTo(wrap);
    else
        cv::cvtColor(m, wrap, cv::COLOR_BGR2RGB);
    return img;
}

int pooledImageBuffers() { return pool().size(); }

} // namespace rkhost
