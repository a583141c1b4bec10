// SPDX-License-Identifier: Apache-2.0
// Image files as the main window reads them.
#ifndef MAINFRAME_IMAGEINPUT_H
#define MAINFRAME_IMAGEINPUT_H

#include <QString>
#include <QStringList>

#include <opencv2/core.hpp>

namespace rk {

// Last "/" component of a path: the name the image list and the log show.
QString fileNameOfPath(const QString& path);

// Reads an image file as an 8-bit grey image (OpenCV gets the path in the local 8-bit
// encoding); an unreadable file gives an empty matrix.
cv::Mat readGreyImage(const QString& path);

// The files of a multi-file selection that read as images, in the selection's order, the first
// of them read, and the names of those that do not read.
struct ImageSelection {
    QStringList readable;   // paths
    QStringList unreadable; // file names
    cv::Mat first;          // the first readable file as readGreyImage gives it; empty when none
};

// Reads each chosen file once (one at a time) to sort them.
ImageSelection readImageSelection(const QStringList& paths);

} // namespace rk

#endif // MAINFRAME_IMAGEINPUT_H
