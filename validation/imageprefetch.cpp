// SPDX-License-Identifier: Apache-2.0
#include "validation/imageprefetch.h"

#include "imagefiles/imagefiles.h"

#include <QFile>

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <memory>

namespace rk {

namespace {

cv::Mat readGrey(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return cv::Mat();
    try {
        return rk::imagefiles::decode(file.readAll(), cv::IMREAD_GRAYSCALE);
    } catch (const cv::Exception&) {
        return cv::Mat();
    }
}

} // namespace

ImagePrefetch::ImagePrefetch() { pool.setMaxThreadCount(std::max(1, std::min(QThread::idealThreadCount(), 4))); }

ImagePrefetch::~ImagePrefetch()
{
    pool.clear();
    pool.waitForDone();
}

void ImagePrefetch::start(const QStringList& paths)
{
    pool.clear();
    pool.waitForDone();
    pending.clear();
    files = paths;
    queuedEnd = 0;
    queueUpTo(kAhead);
}

void ImagePrefetch::queueUpTo(int end)
{
    end = std::min(end, int(files.size()));
    for (; queuedEnd < end; ++queuedEnd) {
        auto promise = std::make_shared<std::promise<cv::Mat>>();
        pending[queuedEnd] = promise->get_future();
        const QString path = files[queuedEnd];
        pool.start([promise, path]() { promise->set_value(readGrey(path)); });
    }
}

cv::Mat ImagePrefetch::take(int index)
{
    pending.erase(pending.begin(), pending.lower_bound(index));
    if (index < 0 || index >= files.size())
        return cv::Mat();
    // One image is handed out and kAhead - 1 wait behind it.
    queueUpTo(index + kAhead);
    auto it = pending.find(index);
    if (it == pending.end())
        return readGrey(files[index]);
    cv::Mat image = it->second.get();
    pending.erase(it);
    return image;
}

} // namespace rk
