// SPDX-License-Identifier: Apache-2.0
// The GenICam camera module: discovery and opening of devices through Aravis.
#include "host/camerabackend.h"
#include "host/genicam/genicamsource.h"

#include <arv.h>

namespace rkhost::genicam {

namespace {

// Aravis may return null for a missing property, which becomes an empty string here.
QString text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

class GenicamBackend : public CameraBackend {
public:
    QList<CameraDevice> devices() override
    {
        // Held until the list is copied out, so that another thread's refresh cannot change the
        // indices or strings during the loop.
        std::lock_guard<std::recursive_mutex> lock(aravisMutex());
        arv_update_device_list();
        QList<CameraDevice> out;
        for (unsigned i = 0; i < arv_get_n_devices(); ++i)
            out.append({text(arv_get_device_id(i)), text(arv_get_device_vendor(i)), text(arv_get_device_model(i)),
                        text(arv_get_device_serial_nbr(i)), text(arv_get_device_protocol(i))});
        return out;
    }

    std::unique_ptr<FrameSource> open(const CameraOpenRequest& request, QString* error) override
    {
        auto source = std::make_unique<GenicamSource>(request);
        // Setting refusals are reported on this first opening. On failure the source is destroyed
        // and nothing stays open.
        if (!source->connect(error, true))
            return nullptr;
        return source;
    }
};

} // namespace

} // namespace rkhost::genicam

extern "C" __attribute__((visibility("default"))) rkhost::CameraBackend* RkCameraBackendCreate()
{
    // No pointer is kept here, so the caller receives the only one.
    return new rkhost::genicam::GenicamBackend;
}
