// SPDX-License-Identifier: Apache-2.0
// Grey images of a list of files decoded ahead on worker threads while the GUI thread uses the
// ones before them: at most kAhead decoded images wait at any time, so memory stays bounded
// however long the list.
#ifndef VALIDATION_IMAGEPREFETCH_H
#define VALIDATION_IMAGEPREFETCH_H

#include <QStringList>
#include <QThreadPool>

#include <opencv2/core.hpp>

#include <future>
#include <map>

namespace rk {

class ImagePrefetch {
public:
    static constexpr int kAhead = 8;
    static constexpr int kDecoders = 2;

    ImagePrefetch();
    ~ImagePrefetch(); // drops decodes not begun and waits for running ones
    ImagePrefetch(const ImagePrefetch&) = delete;
    ImagePrefetch& operator=(const ImagePrefetch&) = delete;

    // Starts over on these files; decoding of the first ones begins at once.
    void start(const QStringList& paths);
    // The image of file index (empty when it cannot be read), waiting for it if need be; the
    // images before index are forgotten and the next ones are queued. Indexes go up by one.
    cv::Mat take(int index);
    // Decoded images held now (for the memory bound's test).
    int held() const { return int(pending.size()); }

private:
    void queueUpTo(int end);

    QStringList files;
    std::map<int, std::future<cv::Mat>> pending;
    int queuedEnd = 0;
    QThreadPool pool;
};

} // namespace rk

#endif // VALIDATION_IMAGEPREFETCH_H
