// SPDX-License-Identifier: Apache-2.0
// The C entry of the codec module librkimagecodecs.so: one function returning a table of the
// OpenCV codec calls. Nothing throws across it; failures are reported as false.
#ifndef IMAGEFILES_CODECMODULE_H
#define IMAGEFILES_CODECMODULE_H

#include <opencv2/core.hpp>

#include <vector>

#define RK_IMAGE_CODECS_SYMBOL "RkImageCodecs"
#define RK_IMAGE_CODECS_MODULE "librkimagecodecs.so"

extern "C" {

struct RkImageCodecTable {
    bool (*read)(const char* path, int flags, cv::Mat* out);
    bool (*decode)(const uchar* data, size_t size, int flags, cv::Mat* out);
    bool (*encode)(const char* extension, const cv::Mat* mat, std::vector<uchar>* out);
    bool (*write)(const char* path, const cv::Mat* mat);
};

typedef const RkImageCodecTable* (*RkImageCodecsFn)();
}

#endif // IMAGEFILES_CODECMODULE_H
