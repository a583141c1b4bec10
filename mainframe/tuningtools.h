// SPDX-License-Identifier: Apache-2.0
// The measuring tools over the input viewer: the line profile (its checkable action, the line on
// the image and its window) and the outlines of the selected algorithm's ROIs. They follow the
// image the viewer shows and never change its pixels.
#ifndef MAINFRAME_TUNINGTOOLS_H
#define MAINFRAME_TUNINGTOOLS_H

#include <rkdesigner/rkparaminfo.h>

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include <opencv2/core.hpp>

class IAlgorithm;
class QAction;
class rkImgViewer;

namespace rk {

class CDsgHistogramWnd;
class CDsgLineProfileWnd;
class MaskOverlayItem;
class LineProfileTool;
class RoiOutlineItem;

class TuningTools : public QObject {
    Q_OBJECT
public:
    // lineProfileAction is checkable; the window is a child window of windowParent.
    TuningTools(QAction* lineProfileAction, rkImgViewer* input, QWidget* windowParent);
    ~TuningTools() override;

    // The image gv_input shows now (shared, read only; empty when it shows none).
    void followImage(const cv::Mat& image);
    // Outlines every shape of the algorithm's ROI inputs over the image (none for null), and
    // hands the histogram window its first ROI and its INT and DOUBLE inputs.
    void showRoisOf(IAlgorithm* algorithm);
    // The histogram window's threshold overlay goes over the input image, and its "应用" comes
    // out as sgApplyNumbers. Called once the window exists.
    void attachHistogram(rk::CDsgHistogramWnd* window);
    MaskOverlayItem* thresholdOverlay() const;
    RoiOutlineItem* roiOutline() const;

    LineProfileTool* lineProfile() const { return profileTool.get(); }
    CDsgLineProfileWnd* lineProfileWindow() const;

signals:
    // Numbers for the algorithm's input records, by id, from the histogram's "应用".
    void sgApplyNumbers(const QList<QPair<int, double>>& values);

private:
    void setLineProfileOn(bool on);
    void showThresholdOverlay(const cv::Mat& mask);
    void feedHistogram(IAlgorithm* algorithm);

    QAction* lineProfileAction = nullptr;
    rkImgViewer* input = nullptr;
    QWidget* windowParent = nullptr;
    std::unique_ptr<LineProfileTool> profileTool;
    QPointer<CDsgLineProfileWnd> profileWnd; // created on first use
    // Owned by the viewer's scene, which deletes it when the viewer is cleared; the shapes stay
    // here to draw again on the next image.
    QPointer<RoiOutlineItem> outline;
    QList<RoiShape> outlinedShapes;
    QPointer<rk::CDsgHistogramWnd> histogram;
    QPointer<MaskOverlayItem> overlay; // owned by the viewer's scene, like the outline
    IAlgorithm* shownAlgorithm = nullptr;

    void placeOutline();
};

} // namespace rk

#endif // MAINFRAME_TUNINGTOOLS_H
