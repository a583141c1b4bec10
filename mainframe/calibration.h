// SPDX-License-Identifier: Apache-2.0
// Bookkeeping of the held calibration image and of the tasks whose calibration data changed.
#ifndef MAINFRAME_CALIBRATION_H
#define MAINFRAME_CALIBRATION_H

#include <QString>
#include <QStringList>

#include <opencv2/core.hpp>

class IInspectionTask;

namespace rk {

// Makes `current` the calibration task: the previous one gets the held image back as its
// working image, and the held image becomes current's working image (shallow copies).
void swapCalibration(IInspectionTask*& calibTask, cv::Mat& calibImage, IInspectionTask* current);

// Writes the held image back as calibTask's working image, if both exist.
void writeBackCalibration(IInspectionTask* calibTask, const cv::Mat& calibImage);

// "<appDir>/images/<solutionId>_<taskId>.bmp": where a task's calibration image is kept.
QString calibrationImagePath(const QString& appDir, int solutionId, int taskId);

// Appends a task name unless it is already listed (exact, case-sensitive).
void addModifiedTask(QStringList& modifiedTasks, const QString& taskName);

} // namespace rk

#endif // MAINFRAME_CALIBRATION_H
