// SPDX-License-Identifier: Apache-2.0
#include "mainframe/imageinput.h"

#include "imagefiles/imagefiles.h"

#include <QStringList>

#include <opencv2/imgcodecs.hpp>

namespace rk {

QString fileNameOfPath(const QString& path) { return path.split(QLatin1Char('/')).last(); }

cv::Mat readGreyImage(const QString& path)
{
    return imagefiles::read(path.toLocal8Bit().toStdString(), cv::IMREAD_GRAYSCALE);
}

ImageSelection readImageSelection(const QStringList& paths)
{
    ImageSelection selection;
    for (const QString& path : paths) {
        cv::Mat image = readGreyImage(path);
        if (image.empty()) {
            selection.unreadable << fileNameOfPath(path);
            continue;
        }
        if (selection.readable.isEmpty())
            selection.first = image;
        selection.readable << path;
    }
    return selection;
}

} // namespace rk
