// SPDX-License-Identifier: Apache-2.0
// The one writer of a workspace holds .rkworkspace.lock in its folder. A lock left by a
// process that is gone (same PID and host name, no such process) is taken over; one held by a
// live process refuses the second writer with a message naming the holder.
#ifndef HOST_WORKSPACELOCK_H
#define HOST_WORKSPACELOCK_H

#include "host/rkhostglobal.h"

#include <QString>

#include <memory>

class QLockFile;

namespace rkhost {

class RKHOST_EXPORT WorkspaceLock {
public:
    explicit WorkspaceLock(const QString& directory);
    ~WorkspaceLock(); // releases the lock when held
    WorkspaceLock(const WorkspaceLock&) = delete;
    WorkspaceLock& operator=(const WorkspaceLock&) = delete;

    // Takes the lock without waiting; false with "DIR: workspace is open for writing by
    // designer-host, PID 1234, since 10:41" when another process holds it.
    bool acquire(QString* error);
    bool held() const;

    static QString fileName(); // ".rkworkspace.lock"

private:
    QString directory;
    std::unique_ptr<QLockFile> file;
};

} // namespace rkhost

#endif // HOST_WORKSPACELOCK_H
