// SPDX-License-Identifier: Apache-2.0
#include "imaging/cameraframe.h"

#include "imaging/matconvert.h"

namespace rk {

namespace {

// Wraps a grey frame's rows (padded to whole words) and copies them into a matrix of its own.
cv::Mat copyGrey(const QImage& frame, int type)
{
    const cv::Mat shared(frame.height(), frame.width(), type, const_cast<uchar*>(frame.constBits()),
                         size_t(frame.bytesPerLine()));
    return shared.clone();
}

// A read-only image over the matrix's pixels that keeps the matrix alive as long as any copy
// of the image (a pixmap's included) exists. Writing to it would detach into a copy.
QImage imageSharing(const cv::Mat& mat, QImage::Format format)
{
    auto* kept = new cv::Mat(mat);
    return QImage(
        static_cast<const uchar*>(kept->data), kept->cols, kept->rows, int(kept->step[0]), format,
        [](void* info) { delete static_cast<cv::Mat*>(info); }, kept);
}

// The image format under which a frame's matrix reads as the frame.
QImage::Format sharedFormat(QImage::Format frameFormat)
{
    switch (frameFormat) {
    case QImage::Format_RGB888:
        return QImage::Format_BGR888;
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
    case QImage::Format_Indexed8:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return frameFormat;
    default:
        return QImage::Format_ARGB32; // cameraFrameToMat converted it
    }
}

} // namespace

cv::Mat cameraFrameToMat(const QImage& frame)
{
    if (frame.isNull())
        return cv::Mat();
    switch (frame.format()) {
    case QImage::Format_Grayscale8:
        return copyGrey(frame, CV_8UC1);
    case QImage::Format_Grayscale16:
        return copyGrey(frame, CV_16UC1);
    case QImage::Format_RGB888:
        return qImageToMat(frame); // already a B G R copy of its own
    default:
        break;
    }
    const cv::Mat shared = qImageToMat(frame);
    if (isEmptyMat(shared))
        return qImageToMat(frame.convertToFormat(QImage::Format_ARGB32)).clone();
    return shared.clone();
}

void ignoreCameraFrame(void*, const QImage&) {}

OwnedFrame takeOverFrame(const QImage& frame)
{
    OwnedFrame owned;
    owned.mat = cameraFrameToMat(frame);
    if (owned.mat.empty())
        return owned;
    owned.image = imageSharing(owned.mat, sharedFormat(frame.format()));
    if (frame.format() == QImage::Format_Indexed8)
        owned.image.setColorTable(frame.colorTable());
    return owned;
}

} // namespace rk
