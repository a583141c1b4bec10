// Calibration image promotion, saving, and parameter import/export.
#include "mainframe/mainframe.h"

#include "imaging/matconvert.h"
#include "mainframe/calibration.h"
#include "ui_mainframe.h"

#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

namespace {

constexpr int kSaveDoneMs = 1500;
constexpr int kSaveFailedMs = 2000;

} // namespace

bool CMainFrame::OnGvInputWidgetPopMenu(const QPoint&)
{
    const InspectionTaskInfo* info = currentTask ? currentTask->GetInfo() : nullptr;
    if (!info || isEmptyMat(info->workingImage))
        return true;

    QMenu menu;
    QAction* promote = menu.addAction(tr("设置当前为标定图"));
    QAction* chosen = menu.exec(QCursor::pos());
    menu.clear();
    if (!chosen)
        return false;
    if (chosen == promote) {
        if (calibTask) {
            if (const InspectionTaskInfo* calibInfo = calibTask->GetInfo())
                calibImage = calibInfo->workingImage;
        }
        rk::addModifiedTask(modifiedTasks, info->name);
        autoRun();
    }
    return true;
}

bool CMainFrame::saveCalibration(bool reported)
{
    rk::writeBackCalibration(calibTask, calibImage);
    const bool saved = host && host->SaveCalibration(QStringList(modifiedTasks));
    if (saved) {
        modifiedTasks.clear();
        if (reported)
            showTransientText(saveStatusLabel, saveStatusSerial, tr("     标定数据保存完成！"), kSaveDoneMs, true);
        return true;
    }
    if (reported) {
        showTransientText(saveStatusLabel, saveStatusSerial, tr("     保存失败！"), kSaveFailedMs, false);
        update();
    }
    return false;
}

bool CMainFrame::exportParams(bool outputs)
{
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Open Param"), QString(),
                                                          QStringLiteral("Param File (*.json)"));
    const AlgorithmRow row = currentAlgorithmRow();
    if (fileName.isEmpty() || !row.item)
        return true;
    IAlgorithm* algorithm = row.algorithm;
    if (!algorithm)
        return false;

    const QByteArray bytes = outputs ? algorithm->ExportOutputParams() : algorithm->ExportInputParams();
    QFile file(fileName);
    // A file that cannot be written is a failure the user must see, not a silent success.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        ui->statusBar->showMessage(tr("导出失败：%1").arg(fileName));
        return false;
    }
    file.close();
    return true;
}

bool CMainFrame::importParams(bool outputs)
{
    const QString fileName =
        QFileDialog::getOpenFileName(this, QStringLiteral("open file"), QString(), QStringLiteral("File (*.json)"));
    const AlgorithmRow row = currentAlgorithmRow();
    if (fileName.isEmpty() || !row.item)
        return true;
    IAlgorithm* algorithm = row.algorithm;
    if (!algorithm)
        return false;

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
        ui->statusBar->showMessage(tr("导入失败：%1: %2").arg(fileName, reason));
        return false;
    }

    const bool taken = outputs ? algorithm->ImportOutputParams(document.array())
                               : algorithm->ImportInputParams(document.array());
    if (!taken) {
        ui->statusBar->showMessage(tr("导入失败：%1: %2").arg(fileName, tr("参数未被接受")));
        return false;
    }
    autoRun();
    return true;
}

bool CMainFrame::OnImportParam()
{
    return importParams(false);
}

bool CMainFrame::OnExportParam()
{
    return exportParams(false);
}

bool CMainFrame::OnImportOutParam()
{
    return importParams(true);
}

bool CMainFrame::OnExportOutParam()
{
    return exportParams(true);
}
