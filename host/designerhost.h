// SPDX-License-Identifier: Apache-2.0
// The host context handed to the designer: its two services, the optional one that says why a
// run failed, and the calibration save.
#ifndef HOST_DESIGNERHOST_H
#define HOST_DESIGNERHOST_H

#include "host/rkhostglobal.h"
#include "host/runerrors.h"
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

    // For a host context made before its services exist (a host that builds the designer's
    // window while its workspace loads): sets them, before the designer is initialised.
    void setServices(Workspace* workspace, CameraManager* cameras);

    bool GetService(int kind, void** service) override;
    bool SaveCalibration(const QStringList& taskNames) override;

    // Reason of the last failed save; empty after a successful one.
    QString lastError() const { return lastErrorText; }
    int saveCount() const { return saves; }

private:
    Workspace* workspace;
    CameraManager* cameras;
    RunErrors runErrors;
    QString lastErrorText;
    int saves = 0;
};

} // namespace rkhost

#endif // HOST_DESIGNERHOST_H
