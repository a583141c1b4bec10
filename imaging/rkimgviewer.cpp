// SPDX-License-Identifier: Apache-2.0
#include "imaging/rkimgviewer.h"

#include "imaging/pixelreadout.h"
#include "imaging/viewmath.h"

#include <QCloseEvent>
#include <QColor>
#include <QDebug>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>

namespace {

// Opaque 8- and 24-bit images become pixmaps as they are (sharing their pixels) and are
// converted only where they are drawn; converting a whole 20 MP image to 32 bits first would
// cost time and four bytes a pixel.
Qt::ImageConversionFlags pixmapConversion(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Grayscale8:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        return Qt::NoFormatConversion;
    default:
        return Qt::AutoColor;
    }
}

} // namespace

QPixmap rk::viewerPixmap(const QImage& image) { return QPixmap::fromImage(image, pixmapConversion(image.format())); }

rkImgViewer::rkImgViewer(QWidget* parent) : QGraphicsView(parent)
{
    // The parent widget owns the scene; a viewer without a parent owns it itself.
    QObject* sceneOwner = parent ? static_cast<QObject*>(parent) : static_cast<QObject*>(this);
    setScene(new QGraphicsScene(sceneOwner));
    setResizeAnchor(QGraphicsView::AnchorUnderMouse);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
}

rkImgViewer::~rkImgViewer() { delete mpImg; }

QGraphicsPixmapItem* rkImgViewer::setImage(const QImage* image)
{
    if (!image || image->isNull()) {
        clearImage();
        return nullptr;
    }

    delete mpImg;
    mpImg = new QImage(*image);
    greyLevels = cv::Mat();

    const QPixmap pixmap = rk::viewerPixmap(*image);
    if (!pixmapItem)
        pixmapItem = scene()->addPixmap(pixmap);
    else
        pixmapItem->setPixmap(pixmap);
    pixmapItem->setOffset(-image->width() * 0.5, -image->height() * 0.5);
    pixmapItem->setPos(0, 0);
    imageSize = image->size();

    zoomTo(rk::viewmath::fitFactor(size(), imageSize));
    pixmapItem->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
    centerOn(0, 0);
    return pixmapItem;
}

void rkImgViewer::clearImage()
{
    scene()->clear();
    pixmapItem = nullptr;
    delete mpImg;
    mpImg = nullptr;
    greyLevels = cv::Mat();
}

void rkImgViewer::shareGreyLevels(const cv::Mat& mat) { greyLevels = mat.channels() == 1 ? mat : cv::Mat(); }

void rkImgViewer::zoomTo(double factor)
{
    QTransform tf;
    tf.scale(factor, factor);
    setTransform(tf);
    const QPointF center = mapToScene(QPoint(width() / 2, height() / 2));
    emit imgScaled(transform(), center);
}

void rkImgViewer::scaleImg(QTransform tf, QPointF center)
{
    resetTransform();
    setTransform(tf);
    centerOn(center);
}

void rkImgViewer::moveImg(QPointF pos)
{
    if (pixmapItem)
        pixmapItem->setPos(pos);
}

void rkImgViewer::selectPixel(QPoint pos)
{
    if (!readoutLabel)
        return;
    if (!rk::viewmath::pixelInImage(pos, imageSize)) {
        readoutLabel->setText(rk::viewmath::outOfImageText());
        return;
    }
    if (!mpImg) {
        readoutLabel->setText(rk::viewmath::noImageText());
        return;
    }
    // A single-channel image reads out its level; a colour image its colour.
    std::optional<int> level = rk::greyLevelAt(greyLevels, pos);
    if (!level)
        level = rk::greyLevelAt(*mpImg, pos);
    readoutLabel->setText(level ? rk::viewmath::greyReadoutText(pos, *level)
                                : rk::viewmath::readoutText(pos, QColor(mpImg->pixel(pos))));
}

void rkImgViewer::mouseReleaseEvent(QMouseEvent* event)
{
    QGraphicsView::mouseReleaseEvent(event);
    if (pixmapItem)
        pixmapItem->setSelected(false);
}

void rkImgViewer::mouseMoveEvent(QMouseEvent* event)
{
    if (pixmapItem) {
        const QPointF itemPoint = pixmapItem->mapFromScene(mapToScene(event->pos()));
        const QPoint pixel = rk::viewmath::itemPointToPixel(itemPoint, imageSize);
        if (readoutLabel)
            selectPixel(pixel);
        else
            emit pixelSelected(pixel);

        // Sent before the base class applies this movement, so a paired view trails by one.
        if (pixmapItem->isSelected()) {
            qDebug() << "rkImgViewer: image dragged to" << pixmapItem->scenePos();
            emit imgMoved(pixmapItem->scenePos());
        }
    }
    QGraphicsView::mouseMoveEvent(event);
}

void rkImgViewer::wheelEvent(QWheelEvent* event)
{
    if (!pixmapItem) {
        event->ignore();
        return;
    }
    // No call to the base class: the wheel zooms, it does not scroll.
    zoomTo(rk::viewmath::wheelScale(transform().m11(), event->angleDelta().y()));
    event->accept();
}

void rkImgViewer::closeEvent(QCloseEvent* event)
{
    QGraphicsView::closeEvent(event);
    deleteLater();
}
