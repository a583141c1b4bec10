// SPDX-License-Identifier: Apache-2.0
// Whole-image buffers kept warm from run to run. A run of a large image needs a private copy of
// it and a copy of each image output; taken from fresh memory every run, each page of them is a
// page fault, which costs more than the copy itself. These buffers are reused instead.
#ifndef HOST_RUNBUFFERS_H
#define HOST_RUNBUFFERS_H

#include "host/rkhostglobal.h"

#include <QImage>

#include <opencv2/core.hpp>

namespace rkhost {

// A private 8-bit copy of image for one run, in a buffer this thread reuses while the size stays
// the same. What a library does to it cannot reach image, and the next run overwrites it whole.
// The copy is valid until this thread's next call.
RKHOST_EXPORT cv::Mat runImageCopy(const cv::Mat& image);

// The same as matToImageCopy (Grayscale8 for one channel, RGB888 for three), its pixels in a
// buffer that returns to a small pool when the last QImage sharing it is gone, so that the next
// output of that size finds warm memory.
RKHOST_EXPORT QImage pooledImageCopy(const cv::Mat& image);

// Buffers waiting in the pool (for tests of its bound).
RKHOST_EXPORT int pooledImageBuffers();

} // namespace rkhost

#endif // HOST_RUNBUFFERS_H
