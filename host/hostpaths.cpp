// SPDX-License-Identifier: Apache-2.0
#include "host/hostpaths.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace rkhost {

QString hostLibraryDirectory()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&hostLibraryDirectory), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QString();
}

QString installedAlgorithmDirectory()
{
    const QString dir = hostLibraryDirectory();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("algorithms"));
}

QString sharedAlgorithmDirectory()
{
    const QString dir = hostLibraryDirectory();
    return dir.isEmpty() ? QString() : QDir::cleanPath(dir + QStringLiteral("/../rkdesigner/algorithms"));
}

} // namespace rkhost
