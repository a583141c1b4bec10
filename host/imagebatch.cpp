// SPDX-License-Identifier: Apache-2.0
#include "host/imagebatch.h"

#include "imagefiles/imagefiles.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace rkhost {

namespace {

// Threads beside the loading thread. Each decode in flight holds its encoded file, so a few
// threads give most of the speed without holding many large files at once.
constexpr int kMaxDecodeThreads = 3;
constexpr size_t kMaxUndecoded = kMaxDecodeThreads + 1;

} // namespace

// One decode, done by whichever thread claims it first: a pool thread or the loading thread.
struct ImageBatch::Decode {
    Decode(const QByteArray& encoded, int decodeFlags) : bytes(encoded), flags(decodeFlags) {}

    void run()
    {
        if (claimed.exchange(true))
            return;
        try {
            result.set_value(rk::imagefiles::decode(bytes, flags));
        } catch (...) {
            result.set_exception(std::current_exception());
        }
        bytes = QByteArray(); // the encoded file is not needed any more
    }
    // True when no thread had begun: the decode will not run.
    bool cancel() { return !claimed.exchange(true); }

    QByteArray bytes;
    const int flags;
    std::atomic<bool> claimed{false};
    std::promise<cv::Mat> result;
};

ImageBatch::ImageBatch() { pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, kMaxDecodeThreads)); }

ImageBatch::~ImageBatch()
{
    for (Job& job : jobs)
        if (job.image.valid() && !job.decode->cancel())
            job.image.wait();
}

void ImageBatch::add(const QByteArray& bytes, int flags, Target target)
{
    auto decode = std::make_shared<Decode>(bytes, flags);
    std::future<cv::Mat> image = decode->result.get_future();
    jobs.push_back(Job{std::move(decode), std::move(image), std::move(target)});
    // A lone image is not worth a thread: the first one starts when a second comes.
    if (jobs.size() == 2)
        start(jobs.front());
    if (jobs.size() >= 2)
        start(jobs.back());
    // Past a few undecoded images the loading thread decodes the one it queued itself (unless a
    // pool thread has begun it) before it reads further: no more files wait than threads decode.
    auto decoded = [](const Job& job) {
        return job.image.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    while (settled < jobs.size() && decoded(jobs[settled]))
        ++settled;
    if (size_t(std::count_if(jobs.begin() + settled, jobs.end(), [&](const Job& j) { return !decoded(j); })) >
        kMaxUndecoded)
        jobs.back().decode->run();
}

void ImageBatch::start(const Job& job)
{
    pool.start([decode = job.decode] { decode->run(); });
}

void ImageBatch::setTarget(int first, const Target& target)
{
    for (size_t i = size_t(first); i < jobs.size(); ++i)
        jobs[i].target = target;
}

bool ImageBatch::deliver()
{
    for (Job& job : jobs) {
        job.decode->run(); // unless a pool thread has begun it
        try {
            const cv::Mat image = job.image.get();
            if (image.empty() || !job.target)
                return false;
            job.target(image);
        } catch (...) {
            return false; // a decode or a target that throws fails like an image that cannot be decoded
        }
    }
    return true;
}

} // namespace rkhost
