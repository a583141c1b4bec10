// SPDX-License-Identifier: Apache-2.0
#include "mainframe/tuningtools.h"

#include "imaging/dsghistogramwnd.h"
#include "imaging/dsglineprofilewnd.h"
#include "imaging/lineprofiletool.h"
#include "imaging/maskoverlayitem.h"
#include "imaging/rkimgviewer.h"
#include "imaging/roioutlineitem.h"
#include "imaging/screenfit.h"
#include "imaging/vieweroverlay.h"
#include "mainframe/paramrows.h"
#include "params/hostlist.h"
#include "roi/roicolor.h"

#include <rkdesigner/rkdesigner.h>

#include <QAction>

namespace rk {
namespace {
// The pixels a dragged threshold picks, over the image: a translucent colour that stands out on
// grey images.
const QColor kThresholdOverlayColour(255, 40, 40, 110);
} // namespace

TuningTools::TuningTools(QAction* action, rkImgViewer* viewer, QWidget* parent)
    : QObject(parent), lineProfileAction(action), input(viewer), windowParent(parent),
      profileTool(std::make_unique<LineProfileTool>(viewer))
{
    connect(lineProfileAction, &QAction::toggled, this, &TuningTools::setLineProfileOn);
}

TuningTools::~TuningTools() = default;

CDsgLineProfileWnd* TuningTools::lineProfileWindow() const { return profileWnd; }

RoiOutlineItem* TuningTools::roiOutline() const { return outline; }

void TuningTools::followImage(const cv::Mat& image)
{
    profileTool->setImage(image);
    placeOutline();
}

void TuningTools::showRoisOf(IAlgorithm* algorithm)
{
    shownAlgorithm = algorithm;
    feedHistogram(algorithm);
    outlinedShapes.clear();
    if (algorithm) {
        for (ParamInfo* param : hostList(algorithm, &IAlgorithm::EnumInputParams)) {
            if (!param || param->type != ROI || !param->value.canConvert<RK_DETECTOR_ROI_DATA>())
                continue;
            for (const QList<RoiShape>& group : param->value.value<RK_DETECTOR_ROI_DATA>().groups)
                outlinedShapes += group;
        }
    }
    placeOutline();
}

void TuningTools::attachHistogram(rk::CDsgHistogramWnd* window)
{
    if (histogram == window)
        return;
    histogram = window;
    connect(window, &rk::CDsgHistogramWnd::overlayChanged, this, &TuningTools::showThresholdOverlay);
    connect(window, &rk::CDsgHistogramWnd::applyRequested, this, &TuningTools::sgApplyNumbers);
    feedHistogram(shownAlgorithm);
}

MaskOverlayItem* TuningTools::thresholdOverlay() const { return overlay; }

void TuningTools::feedHistogram(IAlgorithm* algorithm)
{
    if (!histogram)
        return;
    QList<RoiShape> firstRoi;
    QList<ThresholdChoice> choices;
    if (algorithm) {
        bool roiSeen = false;
        for (ParamInfo* param : orderParamsById(hostList(algorithm, &IAlgorithm::EnumInputParams))) {
            if (!param)
                continue;
            if (param->type == ROI && !roiSeen && param->value.canConvert<RK_DETECTOR_ROI_DATA>()) {
                roiSeen = true;
                for (const QList<RoiShape>& group : param->value.value<RK_DETECTOR_ROI_DATA>().groups)
                    firstRoi += group;
            } else if ((param->type == INT || param->type == DOUBLE) && !param->locked) {
                choices.append({param->id, param->name, param->type == INT, param->value.toDouble()});
            }
        }
    }
    histogram->setRoiShapes(firstRoi);
    histogram->setThresholdChoices(choices);
}

void TuningTools::showThresholdOverlay(const cv::Mat& mask)
{
    if (mask.empty() || !input->pixmapItem ||
        mask.size() != cv::Size(input->imageSize.width(), input->imageSize.height())) {
        delete overlay.data();
        return;
    }
    if (!overlay)
        overlay = new MaskOverlayItem;
    placeOnImage(input, overlay);
    overlay->setMask(mask, kThresholdOverlayColour);
}

void TuningTools::placeOutline()
{
    // The viewer's clear deletes its items (the pointer then reads null); the item is made
    // again for the next image.
    if (outlinedShapes.isEmpty() || !input->pixmapItem) {
        delete outline.data();
        return;
    }
    if (!outline)
        outline = new RoiOutlineItem;
    placeOnImage(input, outline, OverlayOrigin::RoiValues);
    outline->setColour(roiDrawColor());
    outline->setShapes(outlinedShapes);
}

void TuningTools::setLineProfileOn(bool on)
{
    if (!on) {
        profileTool->deactivate();
        if (profileWnd)
            profileWnd->hide();
        return;
    }
    if (!profileWnd) {
        profileWnd = new CDsgLineProfileWnd(windowParent);
        connect(profileTool.get(), &LineProfileTool::profileChanged, profileWnd, &CDsgLineProfileWnd::setProfile);
        // Closing the window turns the tool off, and with it the line on the image.
        connect(profileWnd, &CDsgLineProfileWnd::closed, lineProfileAction,
                [this] { lineProfileAction->setChecked(false); });
    }
    profileTool->activate();
    profileWnd->setProfile(profileTool->profile());
    rk::fitIntoScreen(profileWnd);
    profileWnd->show();
    profileWnd->raise();
}

} // namespace rk
