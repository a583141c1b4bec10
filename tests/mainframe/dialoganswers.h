// SPDX-License-Identifier: Apache-2.0
// Answers to the dialogs that the window's tables open modally: schedule one before the call
// that opens the dialog.
#ifndef TESTS_MAINFRAME_DIALOGANSWERS_H
#define TESTS_MAINFRAME_DIALOGANSWERS_H

#include "params/dsgalgodlg.h"
#include "params/dsgparamdlg.h"
#include "support/menudriver.h"
#include "support/modal.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace rktest {

// Answers the next parameter dialog: new name and value text (null strings keep what is shown),
// then OK; or cancels it. seen is set and onShown runs once the dialog is up.
inline void answerParamDialog(const QString& name, const QString& value, bool accept, bool* seen = nullptr,
                              std::function<void()> onShown = nullptr)
{
    runWhenModalOf<CDsgParamDlg>([=](CDsgParamDlg* dialog) {
        if (seen)
            *seen = true;
        if (onShown)
            onShown();
        if (!accept) {
            dialog->findChild<QPushButton*>(QStringLiteral("pushButton_2"))->click();
            return;
        }
        if (!name.isNull())
            dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->setText(name);
        if (!value.isNull())
            dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_2"))->setText(value);
        dialog->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
    });
}

// Answers the next algorithm dialog: sets name and ROI number, chooses a library file through
// the dialog's own file chooser and presses OK; an empty library path cancels instead.
inline void answerAlgoDialog(const QString& name, const QString& roi, const QString& library)
{
    runWhenModalOf<CDsgAlgoDlg>([=](CDsgAlgoDlg* dialog) {
        if (library.isEmpty()) {
            dialog->findChild<QPushButton*>(QStringLiteral("pushButton_2"))->click();
            return;
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->setText(name);
        dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_3"))->setText(roi);
        answerFileDialog(library);
        QMetaObject::invokeMethod(dialog, "OnSelectAlgo");
        dialog->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
    });
}

} // namespace rktest

#endif // TESTS_MAINFRAME_DIALOGANSWERS_H
