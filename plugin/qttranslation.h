// SPDX-License-Identifier: Apache-2.0
// Qt's own texts (standard buttons, file and message dialogs) in the designer's language: the
// translation of Qt's base module, from Qt's translations folder, installed on the application
// while the designer that owns it lives.
#ifndef PLUGIN_QTTRANSLATION_H
#define PLUGIN_QTTRANSLATION_H

#include <QString>

#include <memory>

class QTranslator;

namespace rk {

class QtTranslation {
public:
    QtTranslation();
    // Removes the translation from the application.
    ~QtTranslation();
    QtTranslation(const QtTranslation&) = delete;
    QtTranslation& operator=(const QtTranslation&) = delete;

    // Installs Qt's translation for the designer's language instead of the one installed before:
    // the language the host named ("zh", the designer's own, or a locale name such as "en"), or,
    // when it named none, the language of the designer's texts as the installed translations give
    // them (Chinese without one). Nothing changes when that translation is installed already.
    // False, with none installed, when Qt has no translation for it, the name is no locale name
    // ("de", "zh_TW") or there is no application.
    bool follow(const QString& hostLanguage);
    // The file installed now; empty when none is.
    QString file() const { return installedFile; }

    // Qt's translations folder of the Qt the designer runs with.
    static QString translationsDir();
    // The locale whose Qt translation fits a designer language: "zh_CN" for "zh", else the name.
    static QString localeFor(const QString& language);
    // The locale of the designer's texts: what the installed translations say of themselves,
    // "zh_CN" while none translates the designer.
    static QString designerTextsLocale();

private:
    void remove();

    std::unique_ptr<QTranslator> translator;
    QString installedLocale;
    QString installedFile;
};

} // namespace rk

#endif // PLUGIN_QTTRANSLATION_H
