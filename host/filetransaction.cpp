// SPDX-License-Identifier: Apache-2.0
#include "host/filetransaction.h"

#include "host/safefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace rkhost {

namespace {

// Why a write or commit failed: the system's text for errno when Qt has none of its own.
QString writeFailure(const QFileDevice& file, int err)
{
    const QString qt = file.errorString();
    if (err != 0 && (qt.isEmpty() || qt == QLatin1String("Unknown error")))
        return systemErrorText(err);
    return qt;
}

// Writes all of bytes to an open save file and flushes them, so that a full disk or a file
// size limit is noticed here: QSaveFile::commit would otherwise rename a short file into
// place and report success.
bool writeAll(QSaveFile& file, const QByteArray& bytes, QString* why)
{
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *why = writeFailure(file, errno);
        return false;
    }
    return true;
}

// Renames a save file into place; the reason of a failure as for writeAll.
bool commitFile(QSaveFile& file, QString* why)
{
    errno = 0;
    if (file.commit())
        return true;
    *why = writeFailure(file, errno);
    return false;
}

QString cannotWrite(const QString& path, const QString& why)
{
    return QStringLiteral("%1: cannot write: %2").arg(path, why);
}

} // namespace

FileTransaction::FileTransaction() = default;
FileTransaction::~FileTransaction() = default;

bool FileTransaction::stage(const QString& path, const QByteArray& bytes, QString* error)
{
    Pending p;
    p.path = path;
    p.existed = QFileInfo(path).isFile();
    if (p.existed) {
        QFile old(path);
        if (old.open(QIODevice::ReadOnly))
            p.previous = old.readAll();
    }
    p.file = std::make_unique<QSaveFile>(path);
    QString why;
    errno = 0;
    if (!p.file->open(QIODevice::WriteOnly))
        why = writeFailure(*p.file, errno);
    if (!why.isEmpty() || !writeAll(*p.file, bytes, &why)) {
        *error = cannotWrite(path, why);
        return false;
    }
    pending.push_back(std::move(p));
    return true;
}

bool FileTransaction::commit(QString* error)
{
    for (size_t i = 0; i < pending.size(); ++i) {
        QString reason;
        if (commitFile(*pending[i].file, &reason))
            continue;
        *error = cannotWrite(pending[i].path, reason);
        restoreBefore(i);
        return false;
    }
    return true;
}

void FileTransaction::restoreBefore(size_t failed)
{
    for (size_t k = 0; k < failed; ++k) {
        if (pending[k].existed) {
            QSaveFile back(pending[k].path);
            QString ignored;
            if (back.open(QIODevice::WriteOnly) && writeAll(back, pending[k].previous, &ignored))
                back.commit();
        } else {
            QFile::remove(pending[k].path);
        }
    }
}

bool writeFileNow(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile out(path);
    QString why;
    if (!out.open(QIODevice::WriteOnly))
        why = writeFailure(out, errno);
    if (!why.isEmpty() || !writeAll(out, bytes, &why) || !commitFile(out, &why)) {
        *error = cannotWrite(path, why);
        return false;
    }
    return true;
}

} // namespace rkhost
