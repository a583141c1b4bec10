// SPDX-License-Identifier: Apache-2.0
// Parameter files of the selected algorithm: export and import through the host, whose bytes
// the panel writes and reads unchanged.
#include "mainframe/algorithmpanel.h"

#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <functional>

namespace rk {

namespace {

// Runs act on the selected row's algorithm for a chosen file: done without acting when no file
// was chosen or no row is selected, a failure when the row has no algorithm.
bool withChosenFile(const QString& fileName, const AlgorithmRow& row, const std::function<bool(IAlgorithm*)>& act)
{
    if (fileName.isEmpty() || !row.item)
        return true;
    return row.algorithm && act(row.algorithm);
}

} // namespace

bool AlgorithmPanel::exportParams(rk::ParamDirection direction)
{
    const QString fileName = QFileDialog::getSaveFileName(window, QStringLiteral("Open Param"), QString(),
                                                          QStringLiteral("Param File (*.json)"));
    return withChosenFile(fileName, currentRow(), [&](IAlgorithm* algorithm) {
        const QByteArray bytes =
            direction == rk::ParamDirection::Output ? algorithm->ExportOutputParams() : algorithm->ExportInputParams();
        QFile file(fileName);
        // A file that cannot be written is a failure the user must see, not a silent success.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            emit sgShowStatus(tr("导出失败：%1").arg(fileName));
            return false;
        }
        file.close();
        return true;
    });
}

bool AlgorithmPanel::importParams(rk::ParamDirection direction)
{
    const QString fileName =
        QFileDialog::getOpenFileName(window, QStringLiteral("open file"), QString(), QStringLiteral("File (*.json)"));
    return withChosenFile(fileName, currentRow(), [&](IAlgorithm* algorithm) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        file.close();
        if (bytes.isEmpty())
            return true;

        // Bytes the host could not take are reported instead of being dropped silently.
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        QString reason;
        if (error.error != QJsonParseError::NoError)
            reason = error.errorString();
        else if (!document.isArray())
            reason = tr("顶层不是数组");
        if (!reason.isEmpty()) {
            emit sgShowStatus(tr("导入失败：%1: %2").arg(fileName, reason));
            return false;
        }

        const bool taken = direction == rk::ParamDirection::Output ? algorithm->ImportOutputParams(document.array())
                                                                   : algorithm->ImportInputParams(document.array());
        if (!taken) {
            emit sgShowStatus(tr("导入失败：%1: %2").arg(fileName, tr("参数未被接受")));
            return false;
        }
        emit sgParamsImported();
        emit sgRecordsChanged();
        return true;
    });
}

} // namespace rk
