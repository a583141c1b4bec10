// SPDX-License-Identifier: Apache-2.0
#include "apps/loadeddesigner.h"

#include <QFileInfo>

LoadedDesigner::~LoadedDesigner() { close(); }

void LoadedDesigner::close()
{
    if (!instance)
        return;
    IDetectorUI* const ending = instance;
    // Cleared before Exit(), so a close() re-entered from there, or the destructor later, finds
    // null and returns instead of ending the designer twice.
    instance = nullptr;
    ending->Exit();
    if (destroyInstance)
        destroyInstance(ending);
    else if (deleteInstance)
        deleteInstance();
    // The library stays loaded until the process ends: Qt may still hold its meta-objects.
}

bool LoadedDesigner::load(const QString& libraryFile, QString* error)
{
    if (!QFileInfo(libraryFile).isFile()) {
        *error = QStringLiteral("designer library not found: %1").arg(libraryFile);
        return false;
    }
    library.setFileName(libraryFile);
    if (!library.load()) {
        *error = QStringLiteral("cannot load designer library %1: %2").arg(libraryFile, library.errorString());
        return false;
    }
    newInstance = reinterpret_cast<RkDesignerNewInstanceFn>(library.resolve(RKDESIGNER_NEW_INSTANCE_SYMBOL));
    destroyInstance =
        reinterpret_cast<RkDesignerDestroyInstanceFn>(library.resolve(RKDESIGNER_DESTROY_INSTANCE_SYMBOL));
    deleteInstance = reinterpret_cast<RkDesignerDeleteInstanceFn>(library.resolve(RKDESIGNER_DELETE_INSTANCE_SYMBOL));
    if (!newInstance) {
        *error = QStringLiteral("%1 does not export %2").arg(libraryFile, RKDESIGNER_NEW_INSTANCE_SYMBOL);
        return false;
    }
    // A designer of another Qt or an older SDK would abort inside Qt once called.
    QString why;
    if (!rkdesigner::compatible(library, &why)) {
        mismatch = true;
        newInstance = nullptr;
        *error = QStringLiteral("refusing the designer library %1").arg(why);
        return false;
    }
    return true;
}

bool LoadedDesigner::create(IDesignerHost* host, QString* error)
{
    IDetectorUI* made = nullptr;
    // Without a successful load() newInstance is null and this fails; so does a call that reports
    // success but leaves made null.
    if (!newInstance || !newInstance(&made, host, nullptr) || !made) {
        *error = QStringLiteral("%1 failed to create a designer").arg(RKDESIGNER_NEW_INSTANCE_SYMBOL);
        return false;
    }
    instance = made;
    return true;
}
