// SPDX-License-Identifier: Apache-2.0
#include "host/genicam/pixelconvert.h"

#include <arv.h>

#include <opencv2/imgproc.hpp>

namespace rkhost::genicam {

namespace {

// Selects the branch of convertFrame; a new kind also needs its sample size chosen there.
enum class Kind { Mono8, Mono16, Rgb, Bgr, Bayer };

struct Layout {
    std::uint32_t format;
    Kind kind;
    int bits;      // significant bits of a 16-bit grey sample
    int bayerCode; // OpenCV demosaicing code
};

// OpenCV names a Bayer layout by the second row's second and third pixels, GenICam by the
// first row's first two: GenICam RG is OpenCV BG, and so on.
const Layout kLayouts[] = {
    {ARV_PIXEL_FORMAT_MONO_8, Kind::Mono8, 8, 0},
    {ARV_PIXEL_FORMAT_MONO_10, Kind::Mono16, 10, 0},
    {ARV_PIXEL_FORMAT_MONO_12, Kind::Mono16, 12, 0},
    {ARV_PIXEL_FORMAT_MONO_16, Kind::Mono16, 16, 0},
    {ARV_PIXEL_FORMAT_RGB_8_PACKED, Kind::Rgb, 8, 0},
    {ARV_PIXEL_FORMAT_BGR_8_PACKED, Kind::Bgr, 8, 0},
    {ARV_PIXEL_FORMAT_BAYER_RG_8, Kind::Bayer, 8, cv::COLOR_BayerBG2RGB},
    {ARV_PIXEL_FORMAT_BAYER_GR_8, Kind::Bayer, 8, cv::COLOR_BayerGB2RGB},
    {ARV_PIXEL_FORMAT_BAYER_GB_8, Kind::Bayer, 8, cv::COLOR_BayerGR2RGB},
    {ARV_PIXEL_FORMAT_BAYER_BG_8, Kind::Bayer, 8, cv::COLOR_BayerRG2RGB},
};

// Null for a format that is not in the table.
const Layout* findLayout(std::uint32_t format)
{
    for (const Layout& l : kLayouts)
        if (l.format == format)
            return &l;
    return nullptr;
}

// Header of a frame of our own with the given OpenCV type over a new QImage.
cv::Mat wrap(QImage& image, int type)
{
    // Shares the image's memory, so the image must outlive the header. The row length comes from
    // QImage, which pads rows to 4 bytes: a grey row of 5 pixels takes 8.
    return cv::Mat(image.height(), image.width(), type, image.bits(), size_t(image.bytesPerLine()));
}

} // namespace

bool isSupportedPixelFormat(std::uint32_t pixelFormat) { return findLayout(pixelFormat) != nullptr; }

QImage convertFrame(std::uint32_t pixelFormat, const void* data, std::size_t size, int width, int height, int paddingX,
                    QString* error)
{
    const Layout* layout = findLayout(pixelFormat);
    if (!layout) {
        *error = QStringLiteral("pixel format 0x%1 is not supported").arg(pixelFormat, 8, 16, QLatin1Char('0'));
        return QImage();
    }
    if (width <= 0 || height <= 0 || paddingX < 0 || !data) {
        *error = QStringLiteral("buffer without an image (%1 x %2)").arg(width).arg(height);
        return QImage();
    }
    const int bytesPerPixel = layout->kind == Kind::Mono8 || layout->kind == Kind::Bayer ? 1
                              : layout->kind == Kind::Mono16                             ? 2
                                                                                         : 3;
    // For 640 x 480 Mono16 with 4 bytes of padding, a row takes 1284 bytes and the buffer needs at
    // least 1284 * 479 + 1280 = 616316.
    const size_t stride = size_t(width) * size_t(bytesPerPixel) + size_t(paddingX);
    // The last row needs no padding after it.
    if (size < stride * size_t(height - 1) + size_t(width) * size_t(bytesPerPixel)) {
        *error = QStringLiteral("buffer of %1 bytes is too short for %2 x %3").arg(size).arg(width).arg(height);
        return QImage();
    }
    // cv::Mat takes no const pointer; the buffer is only read below.
    void* pixels = const_cast<void*>(data);
    QImage frame;
    switch (layout->kind) {
    case Kind::Mono8: {
        frame = QImage(width, height, QImage::Format_Grayscale8);
        // The target already has the right size and type, so OpenCV fills the QImage's memory
        // instead of allocating its own.
        cv::Mat(height, width, CV_8UC1, pixels, stride).copyTo(wrap(frame, CV_8UC1));
        break;
    }
    case Kind::Mono16: {
        frame = QImage(width, height, QImage::Format_Grayscale16);
        cv::Mat dst = wrap(frame, CV_16UC1);
        // Stretches the largest sample to 65535. For 10 bits the factor is 65535 / 1023, about
        // 64.06, so 1023 becomes 65535 and 0 stays 0.
        cv::Mat(height, width, CV_16UC1, pixels, stride).convertTo(dst, CV_16U, 65535.0 / ((1 << layout->bits) - 1));
        break;
    }
    case Kind::Rgb:
    case Kind::Bgr: {
        frame = QImage(width, height, QImage::Format_RGB888);
        cv::Mat dst = wrap(frame, CV_8UC3);
        const cv::Mat src(height, width, CV_8UC3, pixels, stride);
        // Format_RGB888 stores red first, so RGB is copied as it is and BGR has its outer channels
        // swapped.
        if (layout->kind == Kind::Rgb)
            src.copyTo(dst);
        else
            cv::cvtColor(src, dst, cv::COLOR_BGR2RGB);
        break;
    }
    case Kind::Bayer: {
        frame = QImage(width, height, QImage::Format_RGB888);
        cv::Mat dst = wrap(frame, CV_8UC3);
        cv::cvtColor(cv::Mat(height, width, CV_8UC1, pixels, stride), dst, layout->bayerCode);
        break;
    }
    }
    return frame;
}

} // namespace rkhost::genicam
