// SPDX-License-Identifier: Apache-2.0
#ifndef IMAGING_VIEWERHELPERS_H
#define IMAGING_VIEWERHELPERS_H

#include <opencv2/core.hpp>

class QImage;
class rkImgViewer;

namespace rk {
// The image the viewer shows for a matrix: an 8-bit grey matrix as a Grayscale8 copy, others as
// matToQImage converts them (opaque ones as RGB32); null when the matrix has no image form.
QImage viewerImage(const cv::Mat& mat);
} // namespace rk

// Shows the matrix in the viewer (converted with matToQImage). An empty matrix, or one that
// has no image form, clears the viewer and returns false.
bool showMatInViewer(const cv::Mat& mat, rkImgViewer* viewer);

// Shows the image in the viewer. A null or empty image clears the viewer and returns false,
// as does a missing viewer.
bool showImageInViewer(const QImage* image, rkImgViewer* viewer);

#endif // IMAGING_VIEWERHELPERS_H
