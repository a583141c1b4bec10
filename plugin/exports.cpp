// SPDX-License-Identifier: Apache-2.0
// The plug-in's exported factory functions.
#include "plugin/detectorui.h"

#include <new>

// On success the caller holds the instance until it passes it to RkDesignerDestroyInstance.
extern "C" RKDESIGNER_EXPORT bool RkDesignerNewInstance(IDetectorUI** out, IDesignerHost* host, void* hostUser)
{
    if (!out)
        return false;
    auto* instance = new (std::nothrow) CDetectorUI();
    if (!instance) {
        *out = nullptr;
        return false;
    }
    if (!host) {
        delete instance;
        return false;
    }
    instance->setHost(host, hostUser);
    *out = instance;
    return true;
}

extern "C" RKDESIGNER_EXPORT bool RkDesignerDeleteInstance() { return true; }

extern "C" RKDESIGNER_EXPORT int RkDesignerQueryAbi(int* qtMajor, int* sdkVersion)
{
    if (qtMajor)
        *qtMajor = QT_VERSION_MAJOR;
    if (sdkVersion)
        *sdkVersion = RKDESIGNER_SDK_VERSION;
    return 1;
}

extern "C" RKDESIGNER_EXPORT bool RkDesignerDestroyInstance(IDetectorUI* instance)
{
    if (!instance)
        return false;
    // The cast relies on the instance coming from RkDesignerNewInstance, which creates a
    // CDetectorUI; deleting it also deletes its main window.
    delete static_cast<CDetectorUI*>(instance);
    return true;
}
