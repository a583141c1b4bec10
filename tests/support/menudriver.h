// SPDX-License-Identifier: Apache-2.0
// Drivers for the context menus that slots run with QMenu::exec: schedule one of these before
// the call that opens the menu; it acts on the popup once it is shown.
#ifndef TESTS_SUPPORT_MENUDRIVER_H
#define TESTS_SUPPORT_MENUDRIVER_H

#include "support/modal.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStringList>
#include <QtTest>

namespace rktest {

// Action of a menu whose object name, or else whose text, equals key; null if none.
inline QAction* findMenuAction(QMenu* menu, const QString& key)
{
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->objectName() == key)
            return action;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->text() == key)
            return action;
    return nullptr;
}

// Entries of a menu: object name and text per action, "-" for a separator; shown once the
// menu has appeared.
struct MenuEntries {
    bool shown = false;
    QStringList names;
    QStringList texts;
};

inline void recordMenu(QMenu* menu, MenuEntries* entries)
{
    if (!menu || !entries)
        return;
    entries->shown = true;
    for (QAction* action : menu->actions()) {
        entries->names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
        entries->texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
}

// Chooses an entry of the next popup menu the way a user does: highlight it and press Return.
// A menu without such an entry is closed, as if dismissed. With entries, records the menu first.
inline void chooseMenuEntry(const QString& key, MenuEntries* entries = nullptr)
{
    runWhenPopup([key, entries](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        recordMenu(menu, entries);
        QAction* action = menu ? findMenuAction(menu, key) : nullptr;
        if (!action) {
            popup->close();
            return;
        }
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

// Closes the next popup menu without choosing anything.
inline void dismissMenu()
{
    runWhenPopup([](QWidget* popup) { popup->close(); });
}

// Records the entries of the next popup menu, then dismisses it.
inline void captureMenu(MenuEntries* entries)
{
    runWhenPopup([entries](QWidget* popup) {
        recordMenu(qobject_cast<QMenu*>(popup), entries);
        popup->close();
    });
}

// What a file dialog looked like when it was answered.
struct FileDialogSeen {
    bool shown = false;
    QString title;
    QString directory;
    QStringList nameFilters;
};

// How often a file dialog is answered: once, or on every poll until it has closed (for a dialog
// that may ignore a first answer; a message box it raises meanwhile is closed).
enum class FileDialogAttempts { Once, UntilClosed };

// Records what the dialog shows, then types text into its name field and accepts it; an empty
// text, or a dialog without a name field, is rejected.
inline void fillFileDialog(QFileDialog* dialog, const QString& text, FileDialogSeen* seen)
{
    if (seen) {
        seen->shown = true;
        seen->title = dialog->windowTitle();
        seen->directory = dialog->directory().absolutePath();
        seen->nameFilters = dialog->nameFilters();
    }
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (text.isEmpty() || !edit) {
        dialog->reject();
        return;
    }
    edit->setText(text);
    QMetaObject::invokeMethod(dialog, "accept");
}

// Answers the next file dialog with text: one path, or "\"a\" \"b\"" for several, relative to
// the dialog's folder; an empty text rejects the dialog. Answered once, a dialog that refuses
// the answer is rejected rather than left open.
inline void answerFileDialog(const QString& text, FileDialogSeen* seen = nullptr,
                             FileDialogAttempts attempts = FileDialogAttempts::Once)
{
    if (attempts == FileDialogAttempts::Once) {
        runWhenModalOf<QFileDialog>([text, seen](QFileDialog* dialog) {
            fillFileDialog(dialog, text, seen);
            if (dialog->isVisible())
                dialog->reject();
        });
        return;
    }
    runUntilGone(
        []() -> QWidget* {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return nullptr;
            if (qobject_cast<QFileDialog*>(modal))
                return modal;
            const bool raisedByDialog =
                qobject_cast<QMessageBox*>(modal) && qobject_cast<QFileDialog*>(modal->parentWidget());
            return raisedByDialog ? modal : nullptr;
        },
        [text, seen](QWidget* widget) {
            if (auto* dialog = qobject_cast<QFileDialog*>(widget))
                fillFileDialog(dialog, text, seen);
            else
                widget->close();
        });
}

} // namespace rktest

#endif // TESTS_SUPPORT_MENUDRIVER_H
