// SPDX-License-Identifier: Apache-2.0
// Image files as the main window reads them.
#ifndef MAINFRAME_IMAGEINPUT_H
#define MAINFRAME_IMAGEINPUT_H

#include <QString>

#include <opencv2/core.hpp>

namespace rk {

// Last "/" component of a path: the name the image list and the log show.
QString fileNameOfPath(const QString& path);

// Reads an image file as an 8-bit grey image (OpenCV gets the path in the local 8-bit
// encoding); an unreadable file gives an empty matrix.
cv::Mat readGreyImage(const QString& path);

} // namespace rk

#endif // MAINFRAME_IMAGEINPUT_H
