// SPDX-License-Identifier: Apache-2.0
#include "mainframe/tuningtools.h"

#include "imaging/dsglineprofilewnd.h"
#include "imaging/lineprofiletool.h"
#include "imaging/rkimgviewer.h"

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

void TuningTools::followImage(const cv::Mat& image) { profileTool->setImage(image); }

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
