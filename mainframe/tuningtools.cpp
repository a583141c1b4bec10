// SPDX-License-Identifier: Apache-2.0
#include "mainframe/tuningtools.h"

#include "imaging/dsglineprofilewnd.h"
#include "imaging/lineprofiletool.h"
#include "imaging/rkimgviewer.h"
#include "imaging/roioutlineitem.h"
#include "imaging/vieweroverlay.h"
#include "params/hostlist.h"
#include "roi/roicolor.h"

#include <rkdesigner/rkdesigner.h>

#include <QAction>

namespace rk {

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
    profileWnd->show();
    profileWnd->raise();
}

} // namespace rk
