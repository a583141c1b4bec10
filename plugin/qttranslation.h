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

    // Installs Qt's translation for the designer's language ("zh", the designer's own, or a name
    // such as "en" as the host's --lang gives it) instead of the one installed before. False,
    // with none installed, when Qt has no translation for it, the name is no locale name
    // ("de", "zh_TW") or there is no application.
    bool setLanguage(const QString& language);
    // The file installed now; empty when none is.
    QString file() const { return installedFile; }

    // Qt's translations folder of the Qt the designer runs with.
    static QString translationsDir();
    // The base name of Qt's translation for a designer language: "qtbase_zh_CN" for "zh".
    static QString baseNameFor(const QString& language);

private:
    void remove();

    std::unique_ptr<QTranslator> translator;
    QString installedFile;
};

} // namespace rk

#endif // PLUGIN_QTTRANSLATION_H
