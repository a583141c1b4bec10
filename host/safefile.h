// SPDX-License-Identifier: Apache-2.0
// Reading files that a workspace names: only regular files, only up to a size limit, and
// only inside the workspace folder, so a workspace someone sends cannot make the host hang
// on a FIFO, read a device or read files elsewhere on the machine.
#ifndef HOST_SAFEFILE_H
#define HOST_SAFEFILE_H

#include "host/rkhostglobal.h"

#include <QByteArray>
#include <QString>

namespace rkhost {

constexpr qint64 kMaxWorkspaceFileBytes = qint64(256) << 20; // workspace.json
constexpr qint64 kMaxImageFileBytes = qint64(1) << 30;       // one image file

// Reads a regular file of at most maxBytes. Folders, FIFOs, devices and sockets are refused
// without blocking on them; a larger file is refused before anything is read.
RKHOST_EXPORT bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error);

// Resolves reference (relative to root, or absolute) with symbolic links followed and
// refuses it, naming the path, when it leads outside root or does not exist.
RKHOST_EXPORT bool resolveInside(const QString& root, const QString& reference, QString* resolved, QString* error);

// The system's text for an errno value ("No space left on device").
RKHOST_EXPORT QString systemErrorText(int errnoValue);

} // namespace rkhost

#endif // HOST_SAFEFILE_H
