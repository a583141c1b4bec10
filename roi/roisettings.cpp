#include "roi/roisettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <memory>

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
    // The host's working directory is not ours to rely on; the file lives beside the program.
    if (QCoreApplication::instance())
        return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kSettingsFileName));
    return QLatin1String(kSettingsFileName);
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
    std::unique_ptr<QSettings>& settings = settingsObject();
    const QString path = roiSettingsPath();
    if (!settings || settings->fileName() != path)
        settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    return *settings;
}
