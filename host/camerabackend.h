// SPDX-License-Identifier: Apache-2.0
// Camera backends that live in separately loaded modules, so that the host library does not
// pull their libraries (OpenCV's video stack, vendor SDKs) in at start-up. A module
// librkcamera_<name>.so exports one C factory, RkCameraBackendCreate, returning a backend that
// lists its devices and opens them as frame sources for HostCamera.
#ifndef HOST_CAMERABACKEND_H
#define HOST_CAMERABACKEND_H

#include "host/cameras.h"
#include "host/genicamsettings.h"
#include "host/rkhostglobal.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace rkhost {

struct CameraDevice {
    QString id;
    QString vendor;
    QString model;
    QString serial;
    QString protocol;
};

struct CameraOpenRequest {
    int station = 0;
    GenicamSettings settings;                 // GenICam: the device and the features to apply
    double framesPerSecond = 0;               // > 0: stream at this rate (the camera's frame rate where it has one)
    std::function<void(const QString&)> warn; // refusals and disconnects; may be called on any thread
};

class CameraBackend {
public:
    virtual ~CameraBackend() = default;
    // Discovers the devices present now.
    virtual QList<CameraDevice> devices() = 0;
    // Opens a device; null and a message when it is absent or cannot deliver frames.
    virtual std::unique_ptr<FrameSource> open(const CameraOpenRequest& request, QString* error) = 0;
};

// Loads librkcamera_<name>.so once (from $RKHOST_CAMERA_BACKEND_DIR, else the folder of the host
// library) and returns its backend, which lives until the process ends; null and a message when
// the module cannot be loaded.
RKHOST_EXPORT CameraBackend* cameraBackend(const QString& name, QString* error);

} // namespace rkhost

#define RK_CAMERA_BACKEND_SYMBOL "RkCameraBackendCreate"
extern "C" {
typedef rkhost::CameraBackend* (*RkCameraBackendCreateFn)();
}

#endif // HOST_CAMERABACKEND_H
