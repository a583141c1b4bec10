// SPDX-License-Identifier: Apache-2.0
// Writing a set of files all or nothing: each file is written completely to a temporary file
// beside its place first, and only then are they renamed into place one by one. When a rename
// fails, the files replaced before it get their previous contents back and new ones go.
#ifndef HOST_FILETRANSACTION_H
#define HOST_FILETRANSACTION_H

#include "host/rkhostglobal.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QSaveFile;

namespace rkhost {

class RKHOST_EXPORT FileTransaction {
public:
    FileTransaction();
    ~FileTransaction(); // staged files not committed are discarded
    FileTransaction(const FileTransaction&) = delete;
    FileTransaction& operator=(const FileTransaction&) = delete;

    // Writes bytes to a temporary file for path; false with "path: cannot write: reason".
    bool stage(const QString& path, const QByteArray& bytes, QString* error);
    // Renames the staged files into place in the order they were staged; on a failing rename
    // restores the ones renamed before it and returns false with the reason. Called once.
    bool commit(QString* error);

private:
    struct Pending {
        QString path;
        std::unique_ptr<QSaveFile> file;
        bool existed = false;
        QByteArray previous;
    };
    void restoreBefore(size_t failed);

    std::vector<Pending> pending;
};

// Writes one file at once through a temporary file renamed into place; false with
// "path: cannot write: reason".
RKHOST_EXPORT bool writeFileNow(const QString& path, const QByteArray& bytes, QString* error);

} // namespace rkhost

#endif // HOST_FILETRANSACTION_H
