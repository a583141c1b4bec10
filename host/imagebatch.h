// SPDX-License-Identifier: Apache-2.0
// The image files of one workspace load, decoded by a few threads while the rest of the file is
// read, then handed to the records that hold them in the order they were queued, on the loading
// thread. The loading thread decodes what no thread has begun when it gets there, and a single
// image is decoded on it alone, without a thread. The file is read at most a few undecoded images
// ahead, so that no more encoded files are held at once than decodes run.
#ifndef HOST_IMAGEBATCH_H
#define HOST_IMAGEBATCH_H

#include <QByteArray>
#include <QThreadPool>

#include <opencv2/core.hpp>

#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace rkhost {

class ImageBatch {
public:
    using Target = std::function<void(const cv::Mat&)>;

    ImageBatch();
    ~ImageBatch(); // drops decodes not begun and waits for running ones: none outlives the load
    ImageBatch(const ImageBatch&) = delete;
    ImageBatch& operator=(const ImageBatch&) = delete;

    // Queues the bytes of an image file for rk::imagefiles::decode(bytes, flags); decodes it at
    // once when too many are waiting.
    void add(const QByteArray& bytes, int flags, Target target = Target());
    // The images queued from index first on (those of one record) go to target.
    void setTarget(int first, const Target& target);
    int size() const { return int(jobs.size()); }

    // Waits for every image and hands each to its target in queue order. False as soon as one
    // cannot be decoded, throws, or has no target; the images after it are not handed on.
    bool deliver();

private:
    struct Decode;
    struct Job {
        std::shared_ptr<Decode> decode; // shared with the pool thread that may run it
        std::future<cv::Mat> image;
        Target target;
    };
    void start(const Job& job);

    std::vector<Job> jobs;
    size_t settled = 0; // the jobs before this one are decoded (or have failed)
    QThreadPool pool;
};

} // namespace rkhost

#endif // HOST_IMAGEBATCH_H
