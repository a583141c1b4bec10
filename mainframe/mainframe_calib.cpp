// SPDX-License-Identifier: Apache-2.0
// Calibration image promotion, the tasks whose calibration data changed, and saving.
#include "mainframe/mainframe.h"

#include "imaging/matconvert.h"
#include "mainframe/calibration.h"
#include "mainframe/livepanel.h"
#include "ui_mainframe.h"

#include <QCursor>
#include <QMenu>

namespace {

constexpr int kSaveDoneMs = 1500;
constexpr int kSaveFailedMs = 2000;

} // namespace

bool CMainFrame::OnGvInputWidgetPopMenu(const QPoint&)
{
    const InspectionTaskInfo* info = context.currentTask ? context.currentTask->GetInfo() : nullptr;
    if (!info || rk::isEmptyMat(info->workingImage))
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
        markChanged();
        livePanel->autoRun();
    }
    return true;
}

bool CMainFrame::saveCalibration(bool reported)
{
    rk::writeBackCalibration(calibTask, calibImage);
    IDesignerHost* host = context.host;
    const bool saved = host && host->SaveCalibration(QStringList(modifiedTasks));
    if (saved) {
        modifiedTasks.clear();
        saveState.changed = false;
        showSaveState();
        if (reported)
            saveStatus->show(tr("     标定数据保存完成！"), kSaveDoneMs, [this]() { update(); });
        return true;
    }
    if (reported) {
        saveStatus->show(tr("     保存失败！"), kSaveFailedMs);
        update();
    }
    return false;
}

void CMainFrame::writeBackCalibration() { rk::writeBackCalibration(calibTask, calibImage); }

void CMainFrame::markCalibTaskModified()
{
    if (!calibTask)
        return;
    if (const InspectionTaskInfo* info = calibTask->GetInfo())
        rk::addModifiedTask(modifiedTasks, info->name);
}

void CMainFrame::markCurrentTaskModified()
{
    if (!context.currentTask)
        return;
    if (const InspectionTaskInfo* info = context.currentTask->GetInfo())
        rk::addModifiedTask(modifiedTasks, info->name);
}
