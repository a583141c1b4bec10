// SPDX-License-Identifier: Apache-2.0
#include "mainframe/calibration.h"

#include <rkdesigner/rkdesigner.h>

namespace rk {

namespace {
cv::Mat workingImageOf(IInspectionTask* task)
{
    const InspectionTaskInfo* info = task ? task->GetInfo() : nullptr;
    // Copying a cv::Mat shares its pixels, so in-place changes reach the task's image too.
    return info ? info->workingImage : cv::Mat();
}
} // namespace

void swapCalibration(IInspectionTask*& calibTask, cv::Mat& calibImage, IInspectionTask* current)
{
    if (!current)
        return;
    if (!calibTask) {
        calibTask = current;
        calibImage = workingImageOf(current);
    }
    if (current != calibTask) {
        // Going from task A to B, A gets the held image before B's replaces it; in reverse order
        // A's would be lost.
        if (InspectionTaskInfo* info = calibTask->GetInfo())
            info->workingImage = calibImage;
        calibTask = current;
        calibImage = workingImageOf(current);
    }
}

void writeBackCalibration(IInspectionTask* calibTask, const cv::Mat& calibImage)
{
    if (!calibTask || calibImage.empty())
        return;
    if (InspectionTaskInfo* info = calibTask->GetInfo())
        info->workingImage = calibImage;
}

QString calibrationImagePath(const QString& appDir, int solutionId, int taskId)
{
    return QStringLiteral("%1/images/%2_%3.bmp").arg(appDir).arg(solutionId).arg(taskId);
}

void addModifiedTask(QStringList& modifiedTasks, const QString& taskName)
{
    if (!modifiedTasks.contains(taskName, Qt::CaseSensitive))
        modifiedTasks.append(taskName);
}

} // namespace rk
