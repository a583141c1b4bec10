// SPDX-License-Identifier: Apache-2.0
// Camera frames as the designer takes them: a matrix of their own for any frame format, the
// frame handed over from the camera's thread (copied once and shown from that copy), and the
// callback that stands in for the designer's own when it wants no more frames.
#ifndef IMAGING_CAMERAFRAME_H
#define IMAGING_CAMERAFRAME_H

#include <QImage>
#include <opencv2/core.hpp>

namespace rk {

// A deep copy of a frame as a matrix that owns its pixels: Grayscale8 as CV_8UC1, Grayscale16
// as CV_16UC1, the formats qImageToMat takes as it maps them, and every other format converted
// to ARGB32 first (CV_8UC4). A null frame gives an empty matrix.
cv::Mat cameraFrameToMat(const QImage& frame);

// A frame callback that drops every frame and never touches its receiver. Registered in place
// of a receiver's callback to stop its frames, so that a host is never handed a null callback;
// valid as long as the library is loaded.
void ignoreCameraFrame(void* receiver, const QImage& frame);

class FramePool;

// A camera frame the designer owns. A camera's frame is only lent to its callback, so it is
// copied once, into the matrix that becomes the working image, and the viewer is given an
// image that wraps that same memory instead of a second copy.
struct OwnedFrame {
    cv::Mat mat;        // cameraFrameToMat of the frame
    QImage image;       // the frame for the viewer, sharing mat's pixels (an RGB888 frame's matrix,
                        // B G R, is read as BGR888); Indexed8 alone is a copy, as giving it its
                        // colour table detaches
    quint64 source = 0; // the camera registration that delivered it, when a feed tags it
};

// Takes a frame over as described; a null frame gives an empty matrix and a null image.
OwnedFrame takeOverFrame(const QImage& frame);
// The same, the copy made into a buffer of the pool (warm memory once the pool has served a
// few frames of that size); the buffer goes back to the pool when the frame's last holder lets go.
OwnedFrame takeOverFrame(const QImage& frame, FramePool& pool);

} // namespace rk

#endif // IMAGING_CAMERAFRAME_H
