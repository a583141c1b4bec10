// Camera frames taken over by the designer. A camera's frame is only lent to its callback, so
// the designer copies it once, into a matrix it owns (the working image), and shows that same
// memory: the viewer's image wraps the matrix's pixels instead of copying them again.
#ifndef CAMERAFRAME_H
#define CAMERAFRAME_H

#include <QImage>

#include <opencv2/core.hpp>

namespace rk {

struct OwnedFrame {
    cv::Mat mat;  // the frame as qImageToMat gives it (B G R order), owning its pixels; empty
                  // for formats without a matrix form
    QImage image; // the frame for the viewer; shares mat's pixels, except for Indexed8 (giving
                  // it its colour table makes a copy) and formats without a matrix form
};

// Copies a frame once: Indexed8, RGB32, ARGB32 and ARGB32_Premultiplied keep their layout,
// RGB888 has red and blue exchanged on the way (the image then reads the copy as BGR888),
// Grayscale8 and Grayscale16 become 1-channel 8- and 16-bit matrices. Any other format gives
// an empty matrix and a plain copy of the image.
OwnedFrame takeOverFrame(const QImage& frame);

} // namespace rk

#endif // CAMERAFRAME_H
