// SPDX-License-Identifier: Apache-2.0
// The designer plug-in loaded by file name as any third-party host loads it: the library, its
// entry points and the one instance made from them, ended (Exit, then destroyed) on destruction.
#ifndef APPS_LOADEDDESIGNER_H
#define APPS_LOADEDDESIGNER_H

#include <rkdesigner/rkdesigner.h>

#include <QLibrary>
#include <QString>

class LoadedDesigner {
public:
    LoadedDesigner() = default;
    ~LoadedDesigner();
    LoadedDesigner(const LoadedDesigner&) = delete;
    LoadedDesigner& operator=(const LoadedDesigner&) = delete;

    // Loads the library, checks that it was built for this host's Qt and SDK and resolves its
    // entry points; false with the reason otherwise (refused() tells a build mismatch).
    bool load(const QString& libraryFile, QString* error);
    bool refused() const { return mismatch; }
    // Makes the designer instance bound to host; false with the reason otherwise.
    bool create(IDesignerHost* host, QString* error);
    IDetectorUI* designer() const { return instance; }
    // Ends the designer (Exit, then destroyed); the destructor does it when not done before.
    void close();

private:
    QLibrary library;
    RkDesignerNewInstanceFn newInstance = nullptr;
    RkDesignerDestroyInstanceFn destroyInstance = nullptr;
    RkDesignerDeleteInstanceFn deleteInstance = nullptr;
    IDetectorUI* instance = nullptr;
    bool mismatch = false;
};

#endif // APPS_LOADEDDESIGNER_H
