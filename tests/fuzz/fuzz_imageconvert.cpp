// SPDX-License-Identifier: Apache-2.0
// Image conversions of the designer and the host over arbitrary sizes, depths, channel
// counts, row steps and QImage formats.
#include "fuzzapp.h"
#include "host/paramcodec.h"
#include "imaging/matconvert.h"

#include <memory>
#include <vector>

namespace {

constexpr int kMaxSide = 48;
constexpr int kMaxPadding = 24; // extra bytes per row, for steps wider than the pixels

// A matrix of any depth and channel count, often a view with a wider step than its rows.
cv::Mat anyMat(FuzzedDataProvider& in)
{
    const int rows = in.ConsumeIntegralInRange<int>(0, kMaxSide);
    const int cols = in.ConsumeIntegralInRange<int>(0, kMaxSide);
    const int type = CV_MAKETYPE(in.ConsumeIntegralInRange<int>(0, CV_16F), in.ConsumeIntegralInRange<int>(1, 6));
    cv::Mat m(rows, cols, type);
    const std::vector<uint8_t> fill = in.ConsumeBytes<uint8_t>(m.total() * m.elemSize());
    if (!fill.empty())
        memcpy(m.data, fill.data(), fill.size());
    const int padding = in.ConsumeIntegralInRange<int>(0, kMaxPadding);
    if (padding && cols > 1)
        return m.colRange(0, cols - std::min(cols - 1, padding)); // a view: step > cols x elemSize
    return m;
}

// A QImage of any format over its own buffer with any row length Qt accepts.
QImage anyImage(FuzzedDataProvider& in, std::vector<uchar>* buffer)
{
    const auto format = static_cast<QImage::Format>(in.ConsumeIntegralInRange<int>(0, QImage::NImageFormats - 1));
    const int width = in.ConsumeIntegralInRange<int>(0, kMaxSide);
    const int height = in.ConsumeIntegralInRange<int>(0, kMaxSide);
    if (format == QImage::Format_Invalid || in.ConsumeBool())
        return QImage(width, height, format);
    const int depth = QImage(1, 1, format).depth();
    const int minimum = (width * depth + 31) / 32 * 4; // Qt wants 32-bit aligned rows here
    const int bytesPerLine = minimum + 4 * in.ConsumeIntegralInRange<int>(0, kMaxPadding / 4);
    buffer->assign(size_t(bytesPerLine) * size_t(height) + 1, 0);
    const std::vector<uint8_t> fill = in.ConsumeBytes<uint8_t>(buffer->size());
    std::copy(fill.begin(), fill.end(), buffer->begin());
    return QImage(buffer->data(), width, height, bytesPerLine, format);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    rktest::fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    if (in.ConsumeBool()) {
        const cv::Mat mat = anyMat(in);
        std::unique_ptr<QImage> shown(matToQImage(mat));
        if (shown && (shown->width() != mat.cols || shown->height() != mat.rows))
            rktest::fuzz::broken("matToQImage changed the size");
        try {
            const QImage copy = rkhost::matToImageCopy(mat);
            if (!copy.isNull() && copy.size() != QSize(mat.cols, mat.rows))
                rktest::fuzz::broken("matToImageCopy changed the size");
        } catch (const cv::Exception&) {
            // The host's callers catch what OpenCV cannot convert; crashing is what counts here.
        }
    } else {
        std::vector<uchar> buffer;
        const QImage image = anyImage(in, &buffer);
        const cv::Mat wrapped = qImageToMat(image);
        if (!wrapped.empty() && (wrapped.cols != image.width() || wrapped.rows != image.height()))
            rktest::fuzz::broken("qImageToMat changed the size");
        const cv::Mat copy = rkhost::imageToMatCopy(image);
        if (!copy.empty() && (copy.cols != image.width() || copy.rows != image.height()))
            rktest::fuzz::broken("imageToMatCopy changed the size");
    }
    return 0;
}
