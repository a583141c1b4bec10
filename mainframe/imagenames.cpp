// SPDX-License-Identifier: Apache-2.0
#include "mainframe/imagenames.h"

#include <algorithm>

namespace rk {

namespace {

// The same pixels: the same memory seen with the same size and element type.
bool samePixels(const cv::Mat& a, const cv::Mat& b)
{
    return a.data && a.data == b.data && a.size == b.size && a.type() == b.type();
}

} // namespace

void ImageNames::forgetUnused()
{
    // A matrix with its own reference count that only this list references is gone elsewhere.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const Entry& e) { return !e.image.u || e.image.u->refcount <= 1; }),
                  entries.end());
}

void ImageNames::remember(const cv::Mat& image, const QString& name)
{
    forgetUnused();
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [&image](const Entry& e) { return samePixels(e.image, image); }),
        entries.end());
    // Wrapped memory (no reference count) is not kept: nothing would tell when it is freed.
    if (image.data && image.u)
        entries.append({image, name});
}

QString ImageNames::nameOf(const cv::Mat& image, const QString& fallback) const
{
    for (const Entry& entry : entries) {
        if (samePixels(entry.image, image))
            return entry.name;
    }
    return fallback;
}

} // namespace rk
