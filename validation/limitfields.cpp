// SPDX-License-Identifier: Apache-2.0
#include "validation/limitfields.h"

#include "verdict/limits.h"

#include <QLocale>

#include <cmath>

namespace rk {

bool boundFromText(const QString& text, int type, std::optional<double>* bound)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        *bound = std::nullopt;
        return true;
    }
    const QLocale c = QLocale::c();
    bool ok = false;
    if (type == kIntOutput) {
        const qlonglong value = c.toLongLong(trimmed, &ok);
        if (ok)
            *bound = double(value);
        return ok;
    }
    if (type == kDoubleOutput) {
        const double value = c.toDouble(trimmed, &ok);
        if (!ok || !std::isfinite(value))
            return false;
        *bound = value;
        return true;
    }
    return false;
}

QString boundText(const std::optional<double>& bound, int type)
{
    if (!bound)
        return QString();
    if (type == kIntOutput)
        return QString::number(qlonglong(*bound));
    return QString::number(*bound, 'g', 15);
}

} // namespace rk
