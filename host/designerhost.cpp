// SPDX-License-Identifier: Apache-2.0
#include "host/designerhost.h"

#include "host/cameras.h"
#include "host/workspace.h"

namespace rkhost {

DesignerHost::DesignerHost(Workspace* hostWorkspace, CameraManager* hostCameras)
    : workspace(hostWorkspace), cameras(hostCameras), runErrors(hostWorkspace)
{
}

DesignerHost::~DesignerHost() = default;

void DesignerHost::setServices(Workspace* hostWorkspace, CameraManager* hostCameras)
{
    workspace = hostWorkspace;
    cameras = hostCameras;
    runErrors.setWorkspace(hostWorkspace);
}

bool DesignerHost::GetService(int kind, void** service)
{
    if (!service)
        return false;
    *service = nullptr;
    if (kind == RK_SERVICE_SOLUTION_MANAGER && workspace)
        *service = static_cast<ISolutionManager*>(workspace);
    else if (kind == RK_SERVICE_CAMERA_MANAGER && cameras)
        *service = static_cast<ICameraManager*>(cameras);
    else if (kind == RK_SERVICE_RUN_ERRORS && workspace)
        *service = static_cast<IRunErrors*>(&runErrors);
    return *service != nullptr;
}

bool DesignerHost::SaveCalibration(const QStringList& taskNames)
{
    // Counts attempts, so a failed save counts too.
    ++saves;
    if (!workspace) {
        lastErrorText = QStringLiteral("no workspace is open");
        return false;
    }
    QString why;
    if (!workspace->saveCalibration(taskNames, &why)) {
        lastErrorText = why;
        return false;
    }
    lastErrorText.clear();
    return true;
}

} // namespace rkhost
