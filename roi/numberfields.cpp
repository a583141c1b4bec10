// SPDX-License-Identifier: Apache-2.0
#include "roi/numberfields.h"

#include <QDoubleValidator>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace rk::roifields {

namespace {

// The C locale without group separators: "1,5" is no number at all.
QLocale plainCLocale()
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    return c;
}

} // namespace

bool readWhole(const QString& text, int* value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        *value = 0;
        return true;
    }
    bool ok = false;
    const int read = plainCLocale().toInt(trimmed, &ok);
    if (ok)
        *value = read;
    return ok;
}

bool readReal(const QString& text, double* value)
{
    bool ok = false;
    const double read = plainCLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(read))
        return false;
    *value = read;
    return true;
}

void acceptWholeNumbers(QLineEdit* field)
{
    auto* validator = new QIntValidator(field);
    validator->setLocale(plainCLocale());
    field->setValidator(validator);
}

void acceptRealNumbers(QLineEdit* field)
{
    auto* validator = new QDoubleValidator(field);
    validator->setNotation(QDoubleValidator::ScientificNotation);
    validator->setLocale(plainCLocale());
    field->setValidator(validator);
}

QString fieldName(const QLabel* label)
{
    return label ? label->text().remove(QRegularExpression(QStringLiteral("\\s*[:：]\\s*$"))) : QString();
}

} // namespace rk::roifields
