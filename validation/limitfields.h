// SPDX-License-Identifier: Apache-2.0
// The text of a limit field: empty for no bound, else a value of the output's type, read as the
// parameter dialog reads values (C locale, INT whole numbers only, DOUBLE finite).
#ifndef VALIDATION_LIMITFIELDS_H
#define VALIDATION_LIMITFIELDS_H

#include <QString>

#include <optional>

namespace rk {

// False for a text that is no value of the type; bound is then left unchanged.
bool boundFromText(const QString& text, int type, std::optional<double>* bound);
// The field text of a bound: empty for none.
QString boundText(const std::optional<double>& bound, int type);

} // namespace rk

#endif // VALIDATION_LIMITFIELDS_H
