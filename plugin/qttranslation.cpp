// SPDX-License-Identifier: Apache-2.0
#include "plugin/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

namespace rk {

namespace {

// The designer's own language and the locale its Qt translation is named by.
constexpr const char* kDesignerLanguage = "zh";
constexpr const char* kDesignerLocale = "zh_CN";

// Names from a host or a translation file become part of a file name: locale names only.
bool isLocaleName(const QString& name)
{
    static const QRegularExpression localeName(QStringLiteral("^[a-z]{2,3}(_[A-Z]{2})?$"));
    return localeName.match(name).hasMatch();
}

} // namespace

QtTranslation::QtTranslation() = default;

QtTranslation::~QtTranslation() { remove(); }

QString QtTranslation::translationsDir()
{
#if QT_VERSION_MAJOR < 6
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
}

QString QtTranslation::localeFor(const QString& language)
{
    return language == QLatin1String(kDesignerLanguage) ? QString::fromLatin1(kDesignerLocale) : language;
}

QString QtTranslation::designerTextsLocale()
{
    // A translation of the designer translates this text to its own locale name.
    return QCoreApplication::translate("QtTranslation", "zh_CN",
                                       "the locale of Qt's own translation that matches this translation");
}

bool QtTranslation::follow(const QString& hostLanguage)
{
    const QString locale = hostLanguage.isEmpty() ? designerTextsLocale() : localeFor(hostLanguage);
    if (translator && locale == installedLocale)
        return true;
    remove();
    if (!QCoreApplication::instance() || !isLocaleName(locale))
        return false;
    auto loaded = std::make_unique<QTranslator>();
    if (!loaded->load(QStringLiteral("qtbase_") + locale, translationsDir()) ||
        !QCoreApplication::installTranslator(loaded.get()))
        return false;
    translator = std::move(loaded);
    installedLocale = locale;
    installedFile = translator->filePath();
    return true;
}

void QtTranslation::remove()
{
    if (translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(translator.get());
    translator.reset();
    installedLocale.clear();
    installedFile.clear();
}

} // namespace rk
