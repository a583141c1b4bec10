// SPDX-License-Identifier: Apache-2.0
// "录制": the frames a camera streams into the window kept as an image set under
// captures/<task name>/ of the current directory, written on the recorder's worker thread.
#include "mainframe/mainframe.h"

#include "imaging/framerecorder.h"
#include "ui_mainframe.h"

#include <QDir>
#include <QLabel>
#include <QStatusBar>

void CMainFrame::setUpRecording()
{
    recorder = std::make_unique<rk::FrameRecorder>();
    recordLabel = new QLabel(this);
    recordLabel->setObjectName(QStringLiteral("label_record"));
    ui->statusBar->addPermanentWidget(recordLabel);
    connect(ui->pushButton_record, &QPushButton::toggled, this, &CMainFrame::setRecording);
    // Recording needs a stream; it ends with it ("停止拍摄", a task of another station).
    connect(&cameraFeed, &rk::CameraFeed::runningChanged, this, [this](bool running) {
        ui->pushButton_record->setEnabled(running);
        if (!running)
            ui->pushButton_record->setChecked(false);
    });
    connect(recorder.get(), &rk::FrameRecorder::sgCountsChanged, this, &CMainFrame::showRecordCounts,
            Qt::QueuedConnection);
    connect(recorder.get(), &rk::FrameRecorder::sgStoppedByItself, this, [this] {
        ui->pushButton_record->setChecked(false);
        OnShowStatus(tr("录制已停止：磁盘剩余空间不足 1 GB"));
    });
}

void CMainFrame::setRecording(bool on)
{
    if (!on) {
        recorder->stop();
        recordingTask = nullptr;
        return;
    }
    const InspectionTaskInfo* info = context.currentTask ? context.currentTask->GetInfo() : nullptr;
    const QString folder = info ? rk::captureFolder(QDir::currentPath(), info->name) : QString();
    if (!info || !recorder->start(folder, ui->spinBox_recordEvery->value())) {
        ui->pushButton_record->setChecked(false);
        OnShowStatus(tr("无法录制：文件夹无法创建或磁盘剩余空间不足 1 GB"));
        return;
    }
    recordingTask = context.currentTask;
    showRecordCounts();
}

void CMainFrame::followRecordingTask()
{
    // A recording belongs to the task it was started on.
    if (recordingTask && context.currentTask != recordingTask)
        ui->pushButton_record->setChecked(false);
}

void CMainFrame::showRecordCounts()
{
    recordLabel->setText(tr("录制 %1 张，跳过 %2").arg(recorder->written()).arg(recorder->skipped()));
}
