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

QString QtTranslation::baseNameFor(const QString& language)
{
    const QString locale =
        language == QLatin1String(kDesignerLanguage) ? QString::fromLatin1(kDesignerLocale) : language;
    return QStringLiteral("qtbase_") + locale;
}

bool QtTranslation::setLanguage(const QString& language)
{
    remove();
    // The name comes from the host and becomes part of a file name: a locale name only.
    static const QRegularExpression localeName(QStringLiteral("^[a-z]{2,3}(_[A-Z]{2})?$"));
    if (!QCoreApplication::instance() || !localeName.match(language).hasMatch())
        return false;
    auto loaded = std::make_unique<QTranslator>();
    if (!loaded->load(baseNameFor(language), translationsDir()) || !QCoreApplication::installTranslator(loaded.get()))
        return false;
    translator = std::move(loaded);
    installedFile = translator->filePath();
    return true;
}

void QtTranslation::remove()
{
    if (translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(translator.get());
    translator.reset();
    installedFile.clear();
}

} // namespace rk
