// SPDX-License-Identifier: Apache-2.0
// Reading and writing image files as OpenCV does (cv::imread, imdecode, imencode, imwrite),
// without linking OpenCV's image codecs: they and the hundred-odd libraries behind them live in
// a module that is loaded on first use. Grey BMP and PNG images, which the workspace and the
// calibration files hold, are decoded by Qt's built-in readers to the same pixels, so that
// opening a workspace loads no codec module at all.
#ifndef IMAGEFILES_IMAGEFILES_H
#define IMAGEFILES_IMAGEFILES_H

#include <QByteArray>
#include <QString>

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace rk::imagefiles {

// cv::imread(path, flags); an empty matrix when the file cannot be read.
cv::Mat read(const std::string& path, int flags);
// cv::imdecode(bytes, flags); an empty matrix when the bytes cannot be decoded.
cv::Mat decode(const QByteArray& bytes, int flags);
// cv::imencode(extension, mat, out); false when it fails or the codecs cannot be loaded.
bool encode(const std::string& extension, const cv::Mat& mat, std::vector<uchar>& out);
// cv::imwrite(path, mat).
bool write(const std::string& path, const cv::Mat& mat);

// The file dialog filter of the image files read here: every format the codecs read, TIFF
// included ("Images (*.bmp *.png ... )").
QString imageFileFilter();

// True once the codec module has been loaded in this process.
bool codecModuleLoaded();

} // namespace rk::imagefiles

#endif // IMAGEFILES_IMAGEFILES_H
