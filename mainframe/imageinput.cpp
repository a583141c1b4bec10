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

} // namespace rk
