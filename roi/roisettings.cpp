// SPDX-License-Identifier: Apache-2.0
#include "roi/roisettings.h"

#include <QDir>
#include <QSettings>

#include <memory>

namespace rk {

namespace {

constexpr const char* kSettingsFileName = "set.ini";

QString& overridePath()
{
    static QString path;
    return path;
}

std::unique_ptr<QSettings>& settingsObject()
{
    static std::unique_ptr<QSettings> settings;
    return settings;
}

} // namespace

QString roiSettingsPath()
{
    if (!overridePath().isEmpty())
        return overridePath();
    // Relative to the process's current directory: the host decides where its settings live.
    return QDir::current().absoluteFilePath(QLatin1String(kSettingsFileName));
}

void setRoiSettingsPath(const QString& path)
{
    overridePath() = path;
    if (settingsObject())
        settingsObject()->sync();
    settingsObject().reset();
}

QSettings& roiSettings()
{
    // Made once, on first use; the file stays where the current directory was then.
    std::unique_ptr<QSettings>& settings = settingsObject();
    if (!settings)
        settings = std::make_unique<QSettings>(roiSettingsPath(), QSettings::IniFormat);
    return *settings;
}

} // namespace rk
