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
// Pixels an image file may declare, checked on its header before it is decoded; a workspace may
// set another limit up to kMaxImagePixelsLimit, at which the colour overlay of such an image
// (3 bytes a pixel) still fits the 2^31-byte limit of a matrix.
constexpr qint64 kDefaultMaxImagePixels = 400000000;
constexpr qint64 kMaxImagePixelsLimit = (qint64(1) << 31) / 3;

// What tells one version of a file from the next: a replaced file has another inode, a
// rewritten one another size or modification time.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    bool operator==(const FileIdentity& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modifiedNs == o.modifiedNs;
    }
    bool operator!=(const FileIdentity& o) const { return !(*this == o); }
};

// The identity of the file at path; size -1 when there is none.
RKHOST_EXPORT FileIdentity fileIdentity(const QString& path);

// Reads a regular file of at most maxBytes. Folders, FIFOs, devices and sockets are refused
// without blocking on them; a larger file is refused before anything is read.
// With identity, the identity of the file that was read.
RKHOST_EXPORT bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error,
                                   FileIdentity* identity = nullptr);

// Resolves reference (relative to root, or absolute) with symbolic links followed and
// refuses it, naming the path, when it leads outside root or does not exist.
RKHOST_EXPORT bool resolveInside(const QString& root, const QString& reference, QString* resolved, QString* error);

// Refuses, before any decoding, image bytes whose header declares more than maxPixels:
// "image of W x H pixels is larger than the limit of N pixels". PNG, BMP and JPEG headers are
// read; other formats pass, and OpenCV's decoders apply their own limit to them.
RKHOST_EXPORT bool imageHeaderFits(const QByteArray& bytes, qint64 maxPixels, QString* why);

// Flushes a folder's entries (renames, removals) to disk; false when that fails.
RKHOST_EXPORT bool syncDirectory(const QString& path);

// The system's text for an errno value ("No space left on device").
RKHOST_EXPORT QString systemErrorText(int errnoValue);

} // namespace rkhost

#endif // HOST_SAFEFILE_H
