// SPDX-License-Identifier: Apache-2.0
// Image inputs, running algorithms and the result log.
#include "mainframe/mainframe.h"

#include "imagefiles/imagefiles.h"
#include "imaging/viewerhelpers.h"
#include "mainframe/algorithmpanel.h"
#include "mainframe/imageinput.h"
#include "mainframe/livelog.h"
#include "mainframe/livepanel.h"
#include "mainframe/runlog.h"
#include "params/hostlist.h"
#include "ui_mainframe.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QScopedValueRollback>

#include <vector>

namespace {

constexpr int kImageListSpacing = 12;

// Shows an image the algorithm produced in the output viewer; nothing for a null value.
void showOutputImage(const QVariant& value, rkImgViewer* viewer)
{
    // Two checks are needed: a null QVariant holds nothing, and one holding a type that can't
    // become a QImage converts to a null image. In both cases the viewer keeps what it showed.
    if (value.isNull())
        return;
    const QImage image = qvariant_cast<QImage>(value);
    if (!image.isNull())
        showImageInViewer(&image, viewer);
}

// Why the host says a run of algorithm failed; empty from a host without that service.
QString hostRunError(IDesignerHost* host, IAlgorithm* algorithm)
{
    void* service = nullptr;
    if (!host || !host->GetService(RK_SERVICE_RUN_ERRORS, &service) || !service)
        return QString();
    return static_cast<IRunErrors*>(service)->GetLastRunError(algorithm);
}

} // namespace

bool CMainFrame::OnListWidgetPopMenu(const QPoint&)
{
    QMenu menu;
    QAction* load = menu.addAction(tr("加载标定图片"));
    QAction* save = menu.addAction(tr("保存当前图片..."));
    save->setObjectName(QStringLiteral("saveImageAction"));
    QAction* chosen = menu.exec(QCursor::pos());
    if (chosen == load)
        OnBatchLoadImage(true);
    else if (chosen == save)
        saveWorkingImage();
    menu.clear();
    return chosen == load || chosen == save;
}

bool CMainFrame::saveWorkingImage()
{
    const InspectionTaskInfo* info = context.currentTask ? context.currentTask->GetInfo() : nullptr;
    if (!info || info->workingImage.empty())
        return false;
    QString path =
        QFileDialog::getSaveFileName(this, tr("保存当前图片"), info->imageFolder, QStringLiteral("PNG (*.png)"));
    if (path.isEmpty())
        return false;
    // PNG is lossless and keeps 16-bit images as they are.
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    return rk::imagefiles::write(path.toLocal8Bit().toStdString(), info->workingImage);
}

bool CMainFrame::OnBatchLoadImage(bool)
{
    InspectionTaskInfo* info = context.currentTask ? context.currentTask->GetInfo() : nullptr;
    if (!info)
        return false;
    const QStringList paths = QFileDialog::getOpenFileNames(this, QStringLiteral("open file"), info->imageFolder,
                                                            rk::imagefiles::imageFileFilter());
    if (paths.isEmpty())
        return false;

    // Files that do not read as images are left out of the list and named once the rest is in.
    const rk::ImageSelection chosen = rk::readImageSelection(paths);
    QListWidget* list = ui->listWidget;
    list->clear();
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(false);
    list->setMovement(QListView::Static);
    list->setSpacing(kImageListSpacing);
    for (const QString& path : chosen.readable) {
        auto* item = new QListWidgetItem(QStringLiteral("Test"), list);
        item->setData(Qt::UserRole, path);
        item->setText(rk::fileNameOfPath(path));
    }

    // The first readable file becomes the working image and the held calibration image.
    const QString firstName = chosen.readable.isEmpty() ? QString() : rk::fileNameOfPath(chosen.readable.first());
    info->workingImage = chosen.first;
    calibImage = info->workingImage;
    imageNames.remember(info->workingImage, firstName);
    if (livePanel->showInputImage(info->workingImage))
        info->imageName = firstName;
    markChanged(); // a new calibration image is held
    livePanel->autoRun();
    if (!chosen.unreadable.isEmpty())
        showUnreadableFiles(chosen.unreadable);
    return true;
}

void CMainFrame::showUnreadableFiles(const QStringList& names)
{
    // File names are shown as they are, never as markup.
    QMessageBox box(QMessageBox::Warning, tr("警告"),
                    tr("以下文件无法读取为图片：\n%1").arg(names.join(QLatin1Char('\n'))), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool CMainFrame::OnListItemClick()
{
    InspectionTaskInfo* info = context.currentTask ? context.currentTask->GetInfo() : nullptr;
    if (!info)
        return false;
    if (const QListWidgetItem* item = ui->listWidget->currentItem()) {
        const QString path = item->data(Qt::UserRole).toString();
        info->workingImage = rk::readGreyImage(path);
        imageNames.remember(info->workingImage, rk::fileNameOfPath(path));
        if (livePanel->showInputImage(info->workingImage))
            info->imageName = rk::fileNameOfPath(path);
        livePanel->autoRun();
    }
    return true;
}

bool CMainFrame::OnListItemDoubleClick() { return OnRunAlgo(); }

bool CMainFrame::OnNextBtnClick()
{
    QListWidget* list = ui->listWidget;
    if (list->currentRow() < list->count() - 1) {
        list->setCurrentRow(list->currentRow() + 1);
        // ">" runs by itself below: the new image must not run a second time.
        const QScopedValueRollback<bool> hold = livePanel->holdAutoRun();
        OnListItemClick();
    }
    return OnRunAlgo();
}

bool CMainFrame::OnRunAlgo()
{
    InspectionTaskInfo* info = context.currentTask ? context.currentTask->GetInfo() : nullptr;
    if (!info)
        return false;
    const rk::AlgorithmRow row = algorithmPanel->currentRow();
    if (!row.item)
        return true;
    IAlgorithm* algorithm = row.algorithm;
    if (!algorithm)
        return false;

    info->runImage = info->workingImage;
    // The entry names the image this run uses, which need not be the file the task showed last.
    const QString imageName = imageNames.nameOf(info->runImage, info->imageName);
    QElapsedTimer runTime;
    runTime.start();
    bool succeeded = false;
    {
        const QScopedValueRollback<bool> running = livePanel->runGoingOn();
        succeeded = algorithm->Run();
    }
    livePanel->showRunTime(runTime.nsecsElapsed());
    if (!succeeded) {
        judgeRun(algorithm, false, {});
        runLog->append(rk::runFailureEntry(hostRunError(context.host, algorithm)), runOfCameraFrame);
        return false;
    }

    const std::vector<ParamInfo*> records = rk::hostList(algorithm, &IAlgorithm::EnumOutputParams);
    QList<rk::RunLogOutput> outputs;
    QList<rk::JudgedOutput> judged;
    for (const ParamInfo* record : records) {
        if (!record)
            continue;
        if (record->type == IMAGE)
            showOutputImage(record->value, ui->gv_output);
        outputs.append({record->name, record->type, record->value});
        judged.append({record->name, record->type, record->value});
    }
    const QString verdictPart = judgeRun(algorithm, true, judged);
    if (records.empty())
        return true;

    const AlgorithmInfo* algorithmInfo = algorithm->GetInfo();
    const QString name = algorithmInfo ? tr(algorithmInfo->name.toLocal8Bit().constData()) : QString();
    QString entry = rk::buildRunLogEntry(QDateTime::currentDateTime(), name, imageName, outputs);
    // The verdict follows the entry's own parts, which stay as they are.
    if (!verdictPart.isEmpty())
        entry += QLatin1Char(',') + verdictPart;
    runLog->append(entry, runOfCameraFrame);
    return true;
}

void CMainFrame::OnClearResult()
{
    runLog->flush();
    ui->textEdit->clear();
}

bool CMainFrame::OnCopyFileTitle()
{
    if (const QListWidgetItem* item = ui->listWidget->currentItem())
        QApplication::clipboard()->setText(item->text(), QClipboard::Clipboard);
    return true;
}
