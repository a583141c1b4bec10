// SPDX-License-Identifier: Apache-2.0
#include "roi/numberfields.h"

#include <QDoubleValidator>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <utility>

namespace rk::roifields {

namespace {

// The C locale without group separators: "1,5" is no number at all.
QLocale plainCLocale()
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    return c;
}

// Takes Return and Enter from the field it watches.
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* field, std::function<void()> apply_) : QObject(field), apply(std::move(apply_)) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        apply();
        return true;
    }

private:
    std::function<void()> apply;
};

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

void applyOnEnter(QLineEdit* field, std::function<void()> apply)
{
    field->installEventFilter(new EnterFilter(field, std::move(apply)));
}

QString fieldName(const QLabel* label)
{
    return label ? label->text().remove(QRegularExpression(QStringLiteral("\\s*[:：]\\s*$"))) : QString();
}

} // namespace rk::roifields
