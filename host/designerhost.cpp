#include "host/designerhost.h"

#include "host/cameras.h"
#include "host/workspace.h"

namespace rkhost {

DesignerHost::DesignerHost(Workspace* workspace, CameraManager* cameras) : m_workspace(workspace), m_cameras(cameras) {}

DesignerHost::~DesignerHost() = default;

bool DesignerHost::GetService(int kind, void** service)
{
    if (!service)
        return false;
    *service = nullptr;
    if (kind == RK_SERVICE_SOLUTION_MANAGER && m_workspace)
        *service = static_cast<ISolutionManager*>(m_workspace);
    else if (kind == RK_SERVICE_CAMERA_MANAGER && m_cameras)
        *service = static_cast<ICameraManager*>(m_cameras);
    return *service != nullptr;
}

bool DesignerHost::SaveCalibration(const QStringList& taskNames)
{
    ++m_saveCount;
    if (!m_workspace) {
        m_lastError = QStringLiteral("no workspace is open");
        return false;
    }
    QString why;
    if (!m_workspace->saveCalibration(taskNames, &why)) {
        m_lastError = why;
        return false;
    }
    m_lastError.clear();
    return true;
}

} // namespace rkhost
