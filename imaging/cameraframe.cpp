// SPDX-License-Identifier: Apache-2.0
#include "imaging/cameraframe.h"

#include "imaging/framepool.h"
#include "imaging/matconvert.h"

#include <opencv2/imgproc.hpp>

#include <functional>

namespace rk {

namespace {

// Where a frame's copy goes: a matrix of the size and type asked for, that nobody else holds.
using Destination = std::function<cv::Mat(int rows, int cols, int type)>;

cv::Mat freshMatrix(int rows, int cols, int type) { return cv::Mat(rows, cols, type); }

// A header over the frame's rows (padded to whole words), no copy.
cv::Mat wrapRows(const QImage& frame, int type)
{
    return cv::Mat(frame.height(), frame.width(), type, const_cast<uchar*>(frame.constBits()),
                   size_t(frame.bytesPerLine()));
}

// Copies the frame, in the matrix form cameraFrameToMat describes, into memory from destination.
cv::Mat copyFrame(const QImage& frame, const Destination& destination)
{
    if (frame.isNull())
        return cv::Mat();
    cv::Mat wrapped;
    switch (frame.format()) {
    case QImage::Format_Grayscale8:
        wrapped = wrapRows(frame, CV_8UC1);
        break;
    case QImage::Format_Grayscale16:
        wrapped = wrapRows(frame, CV_16UC1);
        break;
    case QImage::Format_Indexed8:
        wrapped = wrapRows(frame, CV_8UC1);
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        wrapped = wrapRows(frame, CV_8UC4);
        break;
    case QImage::Format_RGB888: {
        // The channel exchange writes B G R straight into the copy's memory.
        cv::Mat bgr = destination(frame.height(), frame.width(), CV_8UC3);
        cv::cvtColor(wrapRows(frame, CV_8UC3), bgr, cv::COLOR_RGB2BGR);
        return bgr;
    }
    default: {
        const QImage argb = frame.convertToFormat(QImage::Format_ARGB32);
        cv::Mat copy = destination(argb.height(), argb.width(), CV_8UC4);
        wrapRows(argb, CV_8UC4).copyTo(copy);
        return copy;
    }
    }
    cv::Mat copy = destination(wrapped.rows, wrapped.cols, wrapped.type());
    wrapped.copyTo(copy);
    return copy;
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

rk::OwnedFrame ownFrame(const QImage& frame, const Destination& destination)
{
    rk::OwnedFrame owned;
    owned.mat = copyFrame(frame, destination);
    if (owned.mat.empty())
        return owned;
    owned.image = imageSharing(owned.mat, sharedFormat(frame.format()));
    if (frame.format() == QImage::Format_Indexed8)
        owned.image.setColorTable(frame.colorTable());
    return owned;
}

} // namespace

cv::Mat cameraFrameToMat(const QImage& frame) { return copyFrame(frame, &freshMatrix); }

void ignoreCameraFrame(void*, const QImage&) {}

OwnedFrame takeOverFrame(const QImage& frame) { return ownFrame(frame, &freshMatrix); }

OwnedFrame takeOverFrame(const QImage& frame, FramePool& pool)
{
    return ownFrame(frame, [&pool](int rows, int cols, int type) { return pool.acquire(rows, cols, type); });
}

} // namespace rk
