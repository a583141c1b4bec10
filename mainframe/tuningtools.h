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

    LineProfileTool* lineProfile() const { return profileTool.get(); }
    CDsgLineProfileWnd* lineProfileWindow() const;

private:
    void setLineProfileOn(bool on);

    QAction* lineProfileAction = nullptr;
    rkImgViewer* input = nullptr;
    QWidget* windowParent = nullptr;
    std::unique_ptr<LineProfileTool> profileTool;
    QPointer<CDsgLineProfileWnd> profileWnd; // created on first use
};

} // namespace rk

#endif // MAINFRAME_TUNINGTOOLS_H
