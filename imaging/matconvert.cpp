// SPDX-License-Identifier: Apache-2.0
#include "imaging/matconvert.h"

#include <QtGlobal>
#include <opencv2/imgproc.hpp>

// The 8-bit matrix is written straight into the ARGB32 image's memory through a matrix header,
// which relies on ARGB32 words being stored B G R A, as they are on little-endian machines.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "matToQImage assumes ARGB32 is stored as B G R A");

namespace {

// Shift of a 16-bit sample down to the 8 bits shown on screen.
constexpr int kHighByteShift = 8;

bool hasSupportedChannels(const cv::Mat& mat)
{
    const int cn = mat.channels();
    return cn == 1 || cn == 3 || cn == 4;
}

// Keeps the high byte of every 16-bit sample, row by row so that ROIs are read correctly.
cv::Mat highBytes(const cv::Mat& mat16)
{
    cv::Mat mat8(mat16.rows, mat16.cols, CV_MAKETYPE(CV_8U, mat16.channels()));
    const int samplesPerRow = mat16.cols * mat16.channels();
    for (int y = 0; y < mat16.rows; ++y) {
        const ushort* src = mat16.ptr<ushort>(y);
        uchar* dst = mat8.ptr<uchar>(y);
        for (int i = 0; i < samplesPerRow; ++i)
            dst[i] = static_cast<uchar>(src[i] >> kHighByteShift);
    }
    return mat8;
}

// Writes an 8-bit 1-, 3- or 4-channel matrix into a B G R A matrix of the same size.
void toBgra(const cv::Mat& src, cv::Mat& dst)
{
    switch (src.channels()) {
    case 1:
        cv::cvtColor(src, dst, cv::COLOR_GRAY2BGRA);
        break;
    case 3:
        cv::cvtColor(src, dst, cv::COLOR_BGR2BGRA);
        break;
    default:
        src.copyTo(dst);
        break;
    }
}

} // namespace

namespace rk {

bool isEmptyMat(const cv::Mat& mat) { return mat.data == nullptr || mat.dims == 0 || mat.total() == 0; }

} // namespace rk

cv::Mat qImageToMat(QImage image)
{
    // constBits() does not detach: the header points at the pixels the caller's image holds.
    uchar* bits = const_cast<uchar*>(image.constBits());
    const size_t step = static_cast<size_t>(image.bytesPerLine());
    switch (image.format()) {
    case QImage::Format_Indexed8:
        return cv::Mat(image.height(), image.width(), CV_8UC1, bits, step);
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return cv::Mat(image.height(), image.width(), CV_8UC4, bits, step);
    case QImage::Format_RGB888: {
        // Other copies of the image share its pixels, so the swap goes into memory of our own.
        const cv::Mat rgb(image.height(), image.width(), CV_8UC3, bits, step);
        cv::Mat bgr;
        cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
        return bgr;
    }
    default:
        return cv::Mat();
    }
}

QImage* matToQImage(const cv::Mat& mat)
{
    if (rk::isEmptyMat(mat) || mat.dims > 2 || !hasSupportedChannels(mat))
        return nullptr;

    cv::Mat src8;
    if (mat.depth() == CV_8U)
        src8 = mat;
    else if (mat.depth() == CV_16U)
        src8 = highBytes(mat);
    else
        return nullptr;

    auto* image = new QImage(src8.cols, src8.rows, QImage::Format_ARGB32);
    if (image->isNull()) { // allocation refused (huge matrix)
        delete image;
        return nullptr;
    }
    // Header over the image's own rows: cvtColor/copyTo find the right size and type and
    // write in place instead of allocating.
    cv::Mat dst(image->height(), image->width(), CV_8UC4, image->bits(), static_cast<size_t>(image->bytesPerLine()));
    toBgra(src8, dst);
    Q_ASSERT(dst.data == image->constBits());
    return image;
}
