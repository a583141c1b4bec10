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
    const QString target = QDir::cleanPath(QDir(rootPath).filePath(reference));
    if (!isInside(rootPath, target))
        return fail(error, QStringLiteral("%1: refers outside the workspace").arg(reference));
    const QString real = QFileInfo(target).canonicalFilePath();
    if (real.isEmpty())
        return fail(error, QStringLiteral("%1: does not exist").arg(reference));
    if (!isInside(rootPath, real))
        return fail(error, QStringLiteral("%1: refers outside the workspace (to %2)").arg(reference, real));
    *resolved = real;
    return true;
}

} // namespace rkhost
