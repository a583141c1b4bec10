// SPDX-License-Identifier: Apache-2.0
// The measuring tools over the input viewer: the line profile (its checkable action, the line on
// the image and its window) and the outlines of the selected algorithm's ROIs. They follow the
// image the viewer shows and never change its pixels.
#ifndef MAINFRAME_TUNINGTOOLS_H
#define MAINFRAME_TUNINGTOOLS_H

#include <rkdesigner/rkparaminfo.h>

#include <QObject>
#include <QPointer>

#include <opencv2/core.hpp>

class IAlgorithm;
class QAction;
class rkImgViewer;

namespace rk {

class CDsgLineProfileWnd;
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
    // Outlines every shape of the algorithm's ROI inputs over the image (none for null).
    void showRoisOf(IAlgorithm* algorithm);
    RoiOutlineItem* roiOutline() const;

    LineProfileTool* lineProfile() const { return profileTool.get(); }
    CDsgLineProfileWnd* lineProfileWindow() const;

private:
    void setLineProfileOn(bool on);

    QAction* lineProfileAction = nullptr;
    rkImgViewer* input = nullptr;
    QWidget* windowParent = nullptr;
    std::unique_ptr<LineProfileTool> profileTool;
    QPointer<CDsgLineProfileWnd> profileWnd; // created on first use
    // Owned by the viewer's scene, which deletes it when the viewer is cleared; the shapes stay
    // here to draw again on the next image.
    QPointer<RoiOutlineItem> outline;
    QList<RoiShape> outlinedShapes;

    void placeOutline();
};

} // namespace rk

#endif // MAINFRAME_TUNINGTOOLS_H
