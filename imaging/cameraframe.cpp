#include "imaging/cameraframe.h"

#include "imaging/matconvert.h"

namespace rk {

namespace {

// A read-only image over the matrix's pixels that keeps the matrix alive as long as any copy
// of the image (a pixmap's included) exists. Writing to it would detach into a copy.
QImage imageSharing(const cv::Mat& mat, QImage::Format format)
{
    auto* kept = new cv::Mat(mat);
    return QImage(static_cast<const uchar*>(kept->data), kept->cols, kept->rows, int(kept->step[0]), format,
                  [](void* info) { delete static_cast<cv::Mat*>(info); }, kept);
}

cv::Mat greyMat(const QImage& frame, int type)
{
    const cv::Mat lent(frame.height(), frame.width(), type, const_cast<uchar*>(frame.constBits()),
                       size_t(frame.bytesPerLine()));
    return lent.clone();
}

} // namespace

OwnedFrame takeOverFrame(const QImage& frame)
{
    OwnedFrame owned;
    switch (frame.format()) {
    case QImage::Format_RGB888:
        // qImageToMat already writes the exchanged channels into memory of its own.
        owned.mat = qImageToMat(frame);
        owned.image = imageSharing(owned.mat, QImage::Format_BGR888);
        return owned;
    case QImage::Format_Indexed8:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        owned.mat = qImageToMat(frame).clone();
        owned.image = imageSharing(owned.mat, frame.format());
        if (frame.format() == QImage::Format_Indexed8) // setting a table detaches into a copy
            owned.image.setColorTable(frame.colorTable());
        return owned;
    case QImage::Format_Grayscale8:
        owned.mat = greyMat(frame, CV_8UC1);
        owned.image = imageSharing(owned.mat, frame.format());
        return owned;
    case QImage::Format_Grayscale16:
        owned.mat = greyMat(frame, CV_16UC1);
        owned.image = imageSharing(owned.mat, frame.format());
        return owned;
    default:
        owned.image = frame.copy();
        return owned;
    }
}

} // namespace rk
