// The host context handed to the designer: its two services and the calibration save.
#ifndef DESIGNERHOST_H
#define DESIGNERHOST_H

#include "host/rkhostglobal.h"
#include <rkdesigner/rkdesigner.h>

#include <QString>

namespace rkhost {

class CameraManager;
class Workspace;

class RKHOST_EXPORT DesignerHost : public IDesignerHost {
public:
    // Neither object is owned; both must outlive the host context.
    DesignerHost(Workspace* workspace, CameraManager* cameras);
    virtual ~DesignerHost();

    bool GetService(int kind, void** service) override;
    bool SaveCalibration(const QStringList& taskNames) override;

    // Reason of the last failed save; empty after a successful one.
    QString lastError() const { return m_lastError; }
    int saveCount() const { return m_saveCount; }

private:
    Workspace* m_workspace;
    CameraManager* m_cameras;
    QString m_lastError;
    int m_saveCount = 0;
};

} // namespace rkhost

#endif // DESIGNERHOST_H
