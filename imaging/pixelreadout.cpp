// SPDX-License-Identifier: Apache-2.0
#include "imaging/pixelreadout.h"

namespace rk {

std::optional<int> greyLevelAt(const cv::Mat& mat, const QPoint& pos)
{
    if (mat.empty() || mat.dims != 2 || mat.channels() != 1 || pos.x() < 0 || pos.y() < 0 || pos.x() >= mat.cols ||
        pos.y() >= mat.rows)
        return std::nullopt;
    switch (mat.depth()) {
    case CV_8U:
        return int(mat.at<uchar>(pos.y(), pos.x()));
    case CV_16U:
        return int(mat.at<ushort>(pos.y(), pos.x()));
    default:
        return std::nullopt;
    }
}

std::optional<int> greyLevelAt(const QImage& image, const QPoint& pos)
{
    if (!image.valid(pos))
        return std::nullopt;
    switch (image.format()) {
    case QImage::Format_Grayscale8:
        return int(image.constScanLine(pos.y())[pos.x()]);
    case QImage::Format_Grayscale16:
        return int(reinterpret_cast<const quint16*>(image.constScanLine(pos.y()))[pos.x()]);
    default:
        return std::nullopt;
    }
}

} // namespace rk
