// SPDX-License-Identifier: Apache-2.0
#include "host/workspacelock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

namespace rkhost {

namespace {

const char kLockFile[] = ".rkworkspace.lock";

} // namespace

WorkspaceLock::WorkspaceLock(const QString& dir) : directory(dir) {}

WorkspaceLock::~WorkspaceLock() = default;

QString WorkspaceLock::fileName() { return QLatin1String(kLockFile); }

bool WorkspaceLock::held() const { return file && file->isLocked(); }

bool WorkspaceLock::acquire(QString* error)
{
    if (held())
        return true;
    const QString path = QDir(directory).filePath(kLockFile);
    file = std::make_unique<QLockFile>(path);
    // A lock is stale only when its process is gone, never because it is old: a designer may
    // stay open for days.
    file->setStaleLockTime(0);
    if (file->tryLock(0))
        return true;
    QString why;
    qint64 pid = 0;
    QString host, app;
    if (file->error() == QLockFile::LockFailedError && file->getLockInfo(&pid, &host, &app)) {
        const QString since = QFileInfo(path).lastModified().toString(QStringLiteral("HH:mm"));
        const QString where =
            host.isEmpty() || host == QSysInfo::machineHostName() ? QString() : QStringLiteral(" on %1").arg(host);
        why = QStringLiteral("workspace is open for writing by %1, PID %2%3, since %4")
                  .arg(app.isEmpty() ? QStringLiteral("another program") : app)
                  .arg(pid)
                  .arg(where, since);
    } else if (file->error() == QLockFile::PermissionError) {
        why = QStringLiteral("cannot create %1 (permission denied)").arg(kLockFile);
    } else {
        why = QStringLiteral("cannot lock %1").arg(kLockFile);
    }
    file.reset();
    if (error)
        *error = QStringLiteral("%1: %2").arg(directory, why);
    return false;
}

} // namespace rkhost
