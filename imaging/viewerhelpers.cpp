#include "imaging/viewerhelpers.h"

#include "imaging/matconvert.h"
#include "imaging/rkimgviewer.h"

#include <QImage>

#include <memory>

bool showMatInViewer(const cv::Mat& mat, rkImgViewer* viewer)
{
    if (!viewer)
        return false;
    const std::unique_ptr<QImage> image(matToQImage(mat));
    if (!image) {
        viewer->clearImage();
        return false;
    }
    viewer->setImage(image.get());
    return true;
}

bool showImageInViewer(const QImage* image, rkImgViewer* viewer)
{
    if (!viewer)
        return false;
    return viewer->setImage(image) != nullptr;
}
