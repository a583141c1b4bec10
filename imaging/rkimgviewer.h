// SPDX-License-Identifier: Apache-2.0
#ifndef IMAGING_RKIMGVIEWER_H
#define IMAGING_RKIMGVIEWER_H

#include <QGraphicsView>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QTransform>

#include <opencv2/core.hpp>

class QGraphicsPixmapItem;
class QImage;
class QLabel;

// Graphics view that shows one image fitted to the view, zooms with the wheel, lets the user
// drag the image and reads out the pixel under the mouse. Two viewers are paired by connecting
// each one's imgScaled/imgMoved to the other's scaleImg/moveImg; the slots emit nothing, so a
// change never echoes back.
namespace rk {
// The pixmap the viewer makes of an image: grey and 24-bit images keep their format (Qt converts
// only what it draws), others as Qt converts them.
QPixmap viewerPixmap(const QImage& image);
} // namespace rk

class rkImgViewer : public QGraphicsView {
    Q_OBJECT

public:
    explicit rkImgViewer(QWidget* parent = nullptr);
    ~rkImgViewer() override;

    // Shows a copy of the image, fitted to the view and centred; returns the pixmap item.
    // A null or empty image clears the viewer and returns nullptr.
    QGraphicsPixmapItem* setImage(const QImage* image);
    // Removes the image (and every scene item); imageSize keeps the last image's size.
    virtual void clearImage();
    // Replaces the view's transform by a uniform scale and announces it with imgScaled.
    void zoomTo(double factor);
    // The single-channel matrix the shown image was made from, for a read-out of its own levels
    // (a 16-bit image is drawn with 8 bits). Shares the matrix's pixels; the next image or a
    // clear drops it.
    void shareGreyLevels(const cv::Mat& mat);

    // The item that shows the image; owned by the scene, null while no image is shown.
    QGraphicsPixmapItem* pixmapItem = nullptr;
    // Size of the image last set, invalid before the first one.
    QSize imageSize;
    // Label that receives the pixel read-out; not owned, set by the owner.
    QLabel* readoutLabel = nullptr;
    // The viewer's own copy of the image shown; null while none is shown.
    const QImage* shownImage() const { return mpImg; }

signals:
    void imgScaled(QTransform tf, QPointF center);
    void imgMoved(QPointF pos);
    void pixelSelected(QPoint pos);

public slots:
    void scaleImg(QTransform tf, QPointF center);
    void moveImg(QPointF pos);
    void selectPixel(QPoint pos);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The viewer's own copy of the image last set; owned.
    QImage* mpImg = nullptr;
    cv::Mat greyLevels;
};

#endif // IMAGING_RKIMGVIEWER_H
