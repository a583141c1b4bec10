// SPDX-License-Identifier: Apache-2.0
#include "mainframe/stepspinbox.h"

#include "params/numbertext.h"

#include <rkdesigner/rkparaminfo.h>

#include <QLocale>

namespace rk {

namespace {

// Numbers as the value texts read them: C locale, no group separators.
QLocale cellLocale()
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    return c;
}

// Intermediate for a number of the type outside [low, high], which the spin box would refuse
// to let the user type; the spin box's own state otherwise.
QValidator::State keepOutOfRange(QValidator::State state, int type, const QString& input, double low, double high)
{
    if (state != QValidator::Invalid)
        return state;
    // A sign alone may begin a number below a range that starts at zero or above.
    if (input == QLatin1String("-") || input == QLatin1String("+"))
        return QValidator::Intermediate;
    const NumberText read = readNumberText(type, input);
    if (read.status == NumberTextStatus::OutOfRange)
        return QValidator::Intermediate;
    if (read.status == NumberTextStatus::Value) {
        const double number = read.value.toDouble();
        if (number < low || number > high)
            return QValidator::Intermediate;
    }
    return state;
}

} // namespace

IntStepSpinBox::IntStepSpinBox(QWidget* parent) : QSpinBox(parent) { setLocale(cellLocale()); }

QValidator::State IntStepSpinBox::validate(QString& input, int& pos) const
{
    return keepOutOfRange(QSpinBox::validate(input, pos), INT, input, minimum(), maximum());
}

void IntStepSpinBox::stepBy(int steps)
{
    const int before = value();
    QSpinBox::stepBy(steps);
    if (value() != before)
        emit sgStepped();
}

DoubleStepSpinBox::DoubleStepSpinBox(QWidget* parent) : QDoubleSpinBox(parent) { setLocale(cellLocale()); }

QValidator::State DoubleStepSpinBox::validate(QString& input, int& pos) const
{
    return keepOutOfRange(QDoubleSpinBox::validate(input, pos), DOUBLE, input, minimum(), maximum());
}

void DoubleStepSpinBox::stepBy(int steps)
{
    const double before = value();
    QDoubleSpinBox::stepBy(steps);
    if (value() != before)
        emit sgStepped();
}

} // namespace rk
