// SPDX-License-Identifier: Apache-2.0
// The grey level of a pixel of a single-channel image, for the pixel read-outs: a grey image reads
// out its level (16-bit images 0..65535), not the colour it is drawn in.
#ifndef IMAGING_PIXELREADOUT_H
#define IMAGING_PIXELREADOUT_H

#include <QImage>
#include <QPoint>

#include <opencv2/core.hpp>

#include <optional>

namespace rk {

// Level of pixel pos of a single-channel 8- or 16-bit matrix; none for other matrices and for
// positions outside it.
std::optional<int> greyLevelAt(const cv::Mat& mat, const QPoint& pos);

// Level of pixel pos of a Grayscale8 or Grayscale16 image; none for other formats and outside.
std::optional<int> greyLevelAt(const QImage& image, const QPoint& pos);

} // namespace rk

#endif // IMAGING_PIXELREADOUT_H
