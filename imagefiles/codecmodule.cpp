// SPDX-License-Identifier: Apache-2.0
// librkimagecodecs.so: OpenCV's image codecs behind the table of codecmodule.h.
#include "imagefiles/codecmodule.h"

#include <opencv2/imgcodecs.hpp>

namespace {

// imread reports some failures by throwing and others by an empty matrix. The catch turns the
// first kind into the second, so emptiness alone decides the result.
bool readFile(const char* path, int flags, cv::Mat* out)
{
    try {
        *out = cv::imread(path, flags);
    } catch (const cv::Exception&) {
        *out = cv::Mat();
    }
    return !out->empty();
}

bool decodeBytes(const uchar* data, size_t size, int flags, cv::Mat* out)
{
    try {
        // Borrows the caller's bytes as a one-row matrix without copying them; the cast only
        // satisfies the constructor, as imdecode just reads.
        const cv::Mat bytes(1, int(size), CV_8UC1, const_cast<uchar*>(data));
        *out = cv::imdecode(bytes, flags);
    } catch (const cv::Exception&) {
        *out = cv::Mat();
    }
    return !out->empty();
}

bool encodeImage(const char* extension, const cv::Mat* mat, std::vector<uchar>* out)
{
    try {
        return cv::imencode(extension, *mat, *out);
    } catch (const cv::Exception&) {
        return false;
    }
}

bool writeFile(const char* path, const cv::Mat* mat)
{
    try {
        return cv::imwrite(path, *mat);
    } catch (const cv::Exception&) {
        return false;
    }
}

const RkImageCodecTable kTable{readFile, decodeBytes, encodeImage, writeFile};

} // namespace

// C linkage keeps the name unmangled for dlsym. The table is static, so the pointer holds while
// the module stays loaded.
extern "C" __attribute__((visibility("default"))) const RkImageCodecTable* RkImageCodecs() { return &kTable; }
