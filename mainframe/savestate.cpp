// SPDX-License-Identifier: Apache-2.0
#include "mainframe/savestate.h"

#include <QCoreApplication>

namespace rk {

SaveButtonLook saveButtonLook(const SaveState& state)
{
    // The button's text comes from the form, so it is looked up in the form's context.
    const QString text = QCoreApplication::translate("MainFrame", "保存");
    if (!state.changed)
        return {text, QString()};
    return {text + QLatin1String(" *"), QCoreApplication::translate("CMainFrame", "有未保存的修改")};
}

} // namespace rk
