// SPDX-License-Identifier: Apache-2.0
// A value's text as the tables and the log show it: never more than kMaxShownChars characters
// to lay out, so that a polygon of a million values neither freezes nor crashes the painting.
#ifndef PARAMS_SHOWNTEXT_H
#define PARAMS_SHOWNTEXT_H

#include <QString>

namespace rk {

constexpr int kMaxShownChars = 1000;

// text itself when short enough; else its first kMaxShownChars characters, "…" and the total
// length ("…（共 123456 个字符）").
QString shownText(const QString& text);

} // namespace rk

#endif // PARAMS_SHOWNTEXT_H
