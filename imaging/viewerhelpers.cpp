// SPDX-License-Identifier: Apache-2.0
#include "imaging/viewerhelpers.h"

#include "imaging/matconvert.h"
#include "imaging/rkimgviewer.h"

#include <QImage>

#include <opencv2/core.hpp>

#include <memory>

namespace {

// An 8-bit grey matrix is shown from a Grayscale8 copy: a quarter of the memory of its ARGB32
// form, and Qt draws it without converting the whole image first.
QImage greyCopy(const cv::Mat& mat)
{
    QImage image(mat.cols, mat.rows, QImage::Format_Grayscale8);
    if (image.isNull())
        return image;
    cv::Mat bits(image.height(), image.width(), CV_8UC1, image.bits(), size_t(image.bytesPerLine()));
    mat.copyTo(bits);
    return image;
}

} // namespace

// matToQImage's ARGB32 result of a 3-channel matrix is opaque, so it is handed on as RGB32: the
// same bytes, and QPixmap::fromImage then neither scans for alpha nor copies.
QImage rk::viewerImage(const cv::Mat& mat)
{
    if (!rk::isEmptyMat(mat) && mat.dims == 2 && mat.type() == CV_8UC1)
        return greyCopy(mat);
    const std::unique_ptr<QImage> image(matToQImage(mat));
    if (!image)
        return QImage();
    if (mat.channels() != 4)
        image->reinterpretAsFormat(QImage::Format_RGB32);
    return std::move(*image);
}

bool showMatInViewer(const cv::Mat& mat, rkImgViewer* viewer)
{
    if (!viewer)
        return false;
    const QImage image = rk::viewerImage(mat);
    if (image.isNull()) {
        viewer->clearImage();
        return false;
    }
    viewer->setImage(&image);
    viewer->shareGreyLevels(mat);
    return true;
}

bool showImageInViewer(const QImage* image, rkImgViewer* viewer)
{
    if (!viewer)
        return false;
    return viewer->setImage(image) != nullptr;
}
