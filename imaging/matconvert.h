// SPDX-License-Identifier: Apache-2.0
#ifndef IMAGING_MATCONVERT_H
#define IMAGING_MATCONVERT_H

#include <QImage>
#include <opencv2/core.hpp>

// Wraps the image's pixels in a matrix header, no copy, for Indexed8 (CV_8UC1), RGB32,
// ARGB32 and ARGB32_Premultiplied (CV_8UC4, bytes B G R A). The matrix is valid only while
// some copy of the image holds those pixels; deep-copy it before letting the image go.
// RGB888 is the exception: it yields a matrix that owns its own B G R copy, the image is
// left untouched. Every other format gives an empty matrix.
cv::Mat qImageToMat(QImage image);

// Copies the matrix into a new ARGB32 image that the caller owns and deletes.
// 8-bit matrices of 1 (grey), 3 (B G R) or 4 (B G R A) channels are taken as they are;
// 16-bit unsigned ones of 1, 3 or 4 channels are shown by their high byte (value >> 8).
// An empty matrix, one of more than two dimensions, or any other type gives nullptr.
QImage* matToQImage(const cv::Mat& mat);

namespace rk {

// True when the matrix has no pixels: no data, no elements or no dimensions.
bool isEmptyMat(const cv::Mat& mat);

} // namespace rk

#endif // IMAGING_MATCONVERT_H
