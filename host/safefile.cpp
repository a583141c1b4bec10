// SPDX-License-Identifier: Apache-2.0
#include "host/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rkhost {

namespace {

constexpr qint64 kReadPiece = qint64(1) << 16;

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool isInside(const QString& root, const QString& path)
{
    // The added slash keeps siblings out: root /ws holds /ws/a but not /ws2/a. The root / already
    // ends in one.
    return path == root || path.startsWith(root.endsWith('/') ? root : root + '/');
}

FileIdentity identityOf(const struct stat& st)
{
    FileIdentity id;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

} // namespace

FileIdentity fileIdentity(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return FileIdentity();
    return identityOf(st);
}

namespace {

quint32 bigEndian32(const QByteArray& b, int at)
{
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8 |
           quint8(b[at + 3]);
}
quint16 bigEndian16(const QByteArray& b, int at) { return quint16(quint8(b[at]) << 8 | quint8(b[at + 1])); }
qint64 littleEndian32(const QByteArray& b, int at)
{
    return qint32(quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
                  quint32(quint8(b[at + 3])) << 24);
}

// The width and height a PNG, BMP or JPEG header declares; false for other bytes.
bool declaredSize(const QByteArray& b, qint64* width, qint64* height)
{
    static const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    if (b.size() >= 24 && b.startsWith(png) && b.mid(12, 4) == "IHDR") {
        *width = bigEndian32(b, 16);
        *height = bigEndian32(b, 20);
        return true;
    }
    if (b.size() >= 26 && b.startsWith("BM")) {
        if (littleEndian32(b, 14) == 12) { // OS/2 header: 16-bit sizes
            *width = quint16(quint8(b[18]) | quint8(b[19]) << 8);
            *height = quint16(quint8(b[20]) | quint8(b[21]) << 8);
        } else {
            *width = qAbs(littleEndian32(b, 18));
            *height = qAbs(littleEndian32(b, 22)); // negative: rows top down
        }
        return true;
    }
    if (b.size() >= 4 && quint8(b[0]) == 0xFF && quint8(b[1]) == 0xD8) {
        // Segments up to the first start of frame, which holds height and width.
        for (int at = 2; at + 4 <= b.size() && quint8(b[at]) == 0xFF;) {
            const int marker = quint8(b[at + 1]);
            if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
                at += marker == 0xFF ? 1 : 2;
                continue;
            }
            const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame && at + 9 <= b.size()) {
                *height = bigEndian16(b, at + 5);
                *width = bigEndian16(b, at + 7);
                return true;
            }
            at += 2 + bigEndian16(b, at + 2);
        }
    }
    return false;
}

} // namespace

bool imageHeaderFits(const QByteArray& bytes, qint64 maxPixels, QString* why)
{
    qint64 width = 0, height = 0;
    if (!declaredSize(bytes, &width, &height) || width * height <= maxPixels)
        return true;
    return fail(why, QStringLiteral("image of %1 x %2 pixels is larger than the limit of %3 pixels")
                         .arg(width)
                         .arg(height)
                         .arg(maxPixels));
}

bool syncDirectory(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

QString systemErrorText(int errnoValue) { return QString::fromLocal8Bit(std::strerror(errnoValue)); }

bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error, FileIdentity* identity)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer; fstat on the open descriptor
    // decides, so the file cannot be swapped between the check and the read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(error, QStringLiteral("%1: cannot read: %2").arg(path, systemErrorText(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(error, QStringLiteral("%1: cannot read: %2").arg(path, systemErrorText(err)));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(error, QStringLiteral("%1: not a regular file").arg(path));
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return fail(error, QStringLiteral("%1: file of %2 bytes is larger than the limit of %3 bytes")
                               .arg(path)
                               .arg(qint64(st.st_size))
                               .arg(maxBytes));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(error, QStringLiteral("%1: cannot read: %2").arg(path, file.errorString()));
    }
    // The file may grow after fstat; never read more than the limit allows. Reads come in
    // pieces of the expected size, not of the limit, so small files cost little.
    QByteArray data;
    for (;;) {
        const qint64 want = std::min<qint64>(maxBytes + 1 - data.size(), std::max<qint64>(st.st_size, kReadPiece));
        const QByteArray piece = file.read(want);
        if (piece.isEmpty())
            break;
        data += piece;
        if (data.size() > maxBytes)
            break;
    }
    if (data.size() > maxBytes)
        return fail(error, QStringLiteral("%1: file is larger than the limit of %2 bytes").arg(path).arg(maxBytes));
    if (file.error() != QFileDevice::NoError)
        return fail(error, QStringLiteral("%1: cannot read: %2").arg(path, file.errorString()));
    *bytes = data;
    if (identity)
        *identity = identityOf(st);
    return true;
}

bool resolveInside(const QString& root, const QString& reference, QString* resolved, QString* error)
{
    const QString rootPath = QFileInfo(root).canonicalFilePath();
    if (rootPath.isEmpty())
        return fail(error, QStringLiteral("%1: folder does not exist").arg(root));
    // An absolute reference replaces the root here, and ".." is folded as text: a/../../etc/x
    // under /ws becomes /etc/x and is refused before its existence is looked up.
    const QString target = QDir::cleanPath(QDir(rootPath).filePath(reference));
    if (!isInside(rootPath, target))
        return fail(error, QStringLiteral("%1: refers outside the workspace").arg(reference));
    const QString real = QFileInfo(target).canonicalFilePath();
    if (real.isEmpty())
        return fail(error, QStringLiteral("%1: does not exist").arg(reference));
    // Repeated on the real path, since a link inside the root can lead out of it.
    if (!isInside(rootPath, real))
        return fail(error, QStringLiteral("%1: refers outside the workspace (to %2)").arg(reference, real));
    *resolved = real;
    return true;
}

} // namespace rkhost
