// Drivers for the context menus that slots run with QMenu::exec: schedule one of these before
// the call that opens the menu; it acts on the popup once it is shown.
#ifndef RK_MENUDRIVER_H
#define RK_MENUDRIVER_H

#include "tests/support/modal.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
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

// Chooses an entry of the next popup menu the way a user does: highlight it and press Return.
// A menu without such an entry is closed, as if dismissed.
inline void chooseMenuEntry(const QString& key)
{
    runWhenPopup([key](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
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

// Entries of a menu: object name and text per action, "-" for a separator.
struct MenuEntries {
    QStringList names;
    QStringList texts;
};

// Records the entries of the next popup menu, then dismisses it.
inline void captureMenu(MenuEntries* entries)
{
    runWhenPopup([entries](QWidget* popup) {
        if (auto* menu = qobject_cast<QMenu*>(popup)) {
            for (QAction* action : menu->actions()) {
                entries->names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
                entries->texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
            }
        }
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

// Types text into the next file dialog's name field (one path, or "\"a\" \"b\"" for several,
// relative to the dialog's folder) and accepts it; an empty text rejects the dialog.
inline void answerFileDialog(const QString& text, FileDialogSeen* seen = nullptr)
{
    runWhenModalOf<QFileDialog>([text, seen](QFileDialog* dialog) {
        if (seen) {
            seen->shown = true;
            seen->title = dialog->windowTitle();
            seen->directory = dialog->directory().absolutePath();
            seen->nameFilters = dialog->nameFilters();
        }
        if (text.isEmpty()) {
            dialog->reject();
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (edit)
            edit->setText(text);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

} // namespace rktest

#endif // RK_MENUDRIVER_H
