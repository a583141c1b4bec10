#include "imaging/cameraframe.h"

#include "imaging/matconvert.h"

namespace {

// Wraps a grey frame's rows (padded to whole words) and copies them into a matrix of its own.
cv::Mat copyGrey(const QImage& frame, int type)
{
    const cv::Mat shared(frame.height(), frame.width(), type, const_cast<uchar*>(frame.constBits()),
                         size_t(frame.bytesPerLine()));
    return shared.clone();
}

} // namespace

cv::Mat cameraFrameToMat(const QImage& frame)
{
    if (frame.isNull())
        return cv::Mat();
    switch (frame.format()) {
    case QImage::Format_Grayscale8: return copyGrey(frame, CV_8UC1);
    case QImage::Format_Grayscale16: return copyGrey(frame, CV_16UC1);
    case QImage::Format_RGB888: return qImageToMat(frame); // already a B G R copy of its own
    default: break;
    }
    const cv::Mat shared = qImageToMat(frame);
    if (isEmptyMat(shared))
        return qImageToMat(frame.convertToFormat(QImage::Format_ARGB32)).clone();
    return shared.clone();
}

void ignoreCameraFrame(void*, const QImage&) {}
