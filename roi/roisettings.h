// SPDX-License-Identifier: Apache-2.0
// The designer's settings file, "set.ini" (INI format), which holds the ROI colour.
#ifndef ROI_ROISETTINGS_H
#define ROI_ROISETTINGS_H

#include <QString>

class QSettings;

namespace rk {

// Key of the ROI colour: the signed 32-bit value of its QRgb word.
constexpr const char* kRoiColorKey = "roi_color";

// set.ini in the process's current directory, or the file set with setRoiSettingsPath.
QString roiSettingsPath();
// Points the settings at another file (tests, hosts with their own folder); empty restores
// the default.
void setRoiSettingsPath(const QString& path);
// The one settings object on roiSettingsPath(), created on first use and kept until the path
// is set again.
QSettings& roiSettings();

} // namespace rk

#endif // ROI_ROISETTINGS_H
