// SPDX-License-Identifier: Apache-2.0
#include "host/camerabackend.h"

#include "host/hostpaths.h"

#include <QDir>
#include <QLibrary>

#include <map>
#include <mutex>

namespace rkhost {

namespace {

QString moduleDirectory()
{
    const QByteArray env = qgetenv("RKHOST_CAMERA_BACKEND_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return hostLibraryDirectory();
}

struct LoadedBackend {
    std::unique_ptr<CameraBackend> backend;
    QString error;
};

} // namespace

CameraBackend* cameraBackend(const QString& name, QString* error)
{
    static std::mutex mutex;
    static auto* loaded = new std::map<QString, LoadedBackend>; // kept until exit
    std::lock_guard<std::mutex> lock(mutex);
    auto it = loaded->find(name);
    if (it == loaded->end()) {
        LoadedBackend entry;
        const QString file = QDir(moduleDirectory()).filePath(QStringLiteral("librkcamera_%1.so").arg(name));
        // Destroying a QLibrary does not unload it, so the backend's code stays in memory after
        // this local is gone.
        QLibrary library(file);
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load()) {
            entry.error = QStringLiteral("cannot load camera module %1: %2").arg(file, library.errorString());
        } else if (auto create = reinterpret_cast<RkCameraBackendCreateFn>(library.resolve(RK_CAMERA_BACKEND_SYMBOL))) {
            entry.backend.reset(create());
            if (!entry.backend)
                entry.error = QStringLiteral("camera module %1 created no backend").arg(file);
        } else {
            entry.error = QStringLiteral("%1 does not export %2").arg(file, RK_CAMERA_BACKEND_SYMBOL);
        }
        it = loaded->emplace(name, std::move(entry)).first;
    }
    if (!it->second.backend && error)
        *error = it->second.error;
    return it->second.backend.get();
}

} // namespace rkhost
