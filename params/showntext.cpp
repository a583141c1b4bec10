// SPDX-License-Identifier: Apache-2.0
#include "params/showntext.h"

#include <QCoreApplication>

namespace rk {

QString shownText(const QString& text)
{
    if (text.size() <= kMaxShownChars)
        return text;
    return text.left(kMaxShownChars) + QCoreApplication::translate("CMainFrame", "…（共 %1 个字符）").arg(text.size());
}

} // namespace rk
