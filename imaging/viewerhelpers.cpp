// SPDX-License-Identifier: Apache-2.0
#include "imaging/viewerhelpers.h"

#include "imaging/matconvert.h"
#include "imaging/rkimgviewer.h"

#include <QImage>

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <memory>

namespace {

// Bytes of a large copy per parallel stripe: an image smaller than this is copied on the calling
// thread alone.
constexpr double kStripeBytes = 8.0 * 1024 * 1024;

// An 8-bit grey matrix is shown from a Grayscale8 copy: a quarter of the memory of its ARGB32
// form, and Qt draws it without converting the whole image first. The copy's memory is new, so
// most of its time is the first touch of each page; stripes of rows share that among threads.
QImage greyCopy(const cv::Mat& mat)
{
    QImage image(mat.cols, mat.rows, QImage::Format_Grayscale8);
    if (image.isNull())
        return image;
    const cv::Mat bits(image.height(), image.width(), CV_8UC1, image.bits(), size_t(image.bytesPerLine()));
    const double stripes = std::max(1.0, double(image.sizeInBytes()) / kStripeBytes);
    cv::parallel_for_(
        cv::Range(0, mat.rows),
        [&mat, &bits](const cv::Range& rows) {
            cv::Mat target = bits.rowRange(rows);
            mat.rowRange(rows).copyTo(target);
        },
        stripes);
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
