// SPDX-License-Identifier: Apache-2.0
#include "params/numbertext.h"

#include <rkdesigner/rkparaminfo.h>

#include <QDoubleValidator>
#include <QIntValidator>
#include <QLocale>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVector>

#include <cmath>
#include <limits>

namespace rk {

namespace {

constexpr int kPointNumbers = 2;
constexpr int kRectNumbers = 4;

// Numbers as the C locale writes them, without group separators: a comma never joins digits.
QLocale plainCLocale()
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    return c;
}

const QString& integerPattern()
{
    static const QString pattern = QStringLiteral("[+-]?\\d+");
    return pattern;
}

const QString& realPattern()
{
    static const QString pattern = QStringLiteral("[+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?");
    return pattern;
}

// "(n, n, ...)" with count numbers, the parentheses optional, blanks allowed around each part.
QString listPattern(const QString& number, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << QStringLiteral("\\s*(%1)\\s*").arg(number);
    return QStringLiteral("\\s*\\(?%1\\)?\\s*").arg(parts.join(QLatin1Char(',')));
}

bool isIntegerType(int type) { return type == INT || type == POINT || type == RECT; }

int numberCount(int type)
{
    switch (type) {
    case POINT:
    case POINTF:
        return kPointNumbers;
    case RECT:
    case RECTF:
        return kRectNumbers;
    default:
        return 1;
    }
}

// One number of a value text; Invalid or OutOfRange when it is not a number of the kind.
NumberTextStatus readOne(const QString& text, bool integer, double* out)
{
    bool ok = false;
    if (integer) {
        const qlonglong wide = plainCLocale().toLongLong(text, &ok);
        if (!ok)
            return QRegularExpression(QStringLiteral("\\A%1\\z").arg(integerPattern())).match(text).hasMatch()
                       ? NumberTextStatus::OutOfRange
                       : NumberTextStatus::Invalid;
        if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
            return NumberTextStatus::OutOfRange;
        *out = double(wide);
        return NumberTextStatus::Value;
    }
    const double value = plainCLocale().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return QRegularExpression(QStringLiteral("\\A%1\\z").arg(realPattern())).match(text).hasMatch()
                   ? NumberTextStatus::OutOfRange
                   : NumberTextStatus::Invalid;
    *out = value;
    return NumberTextStatus::Value;
}

bool withinLimits(double value, const NumberLimits& limits)
{
    return (!limits.minimum || value >= *limits.minimum) && (!limits.maximum || value <= *limits.maximum);
}

QVariant valueOf(int type, const QVector<double>& n)
{
    switch (type) {
    case INT:
        return QVariant(int(n[0]));
    case DOUBLE:
        return QVariant(n[0]);
    case POINT:
        return QVariant(QPoint(int(n[0]), int(n[1])));
    case POINTF:
        return QVariant(QPointF(n[0], n[1]));
    case RECT:
        return QVariant(QRect(int(n[0]), int(n[1]), int(n[2]), int(n[3])));
    case RECTF:
        return QVariant(QRectF(n[0], n[1], n[2], n[3]));
    default:
        return QVariant();
    }
}

} // namespace

bool isNumericParamType(int type)
{
    return type == INT || type == DOUBLE || type == POINT || type == POINTF || type == RECT || type == RECTF;
}

NumberText readNumberText(int type, const QString& text, const NumberLimits& limits)
{
    NumberText result;
    if (!isNumericParamType(type))
        return result;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        result.status = NumberTextStatus::Empty;
        return result;
    }

    const bool integer = isIntegerType(type);
    QStringList parts{trimmed};
    if (numberCount(type) > 1) {
        const QRegularExpression list(
            QStringLiteral("\\A%1\\z").arg(listPattern(integer ? integerPattern() : realPattern(), numberCount(type))));
        const QRegularExpressionMatch match = list.match(trimmed);
        if (!match.hasMatch())
            return result;
        parts = match.capturedTexts().mid(1);
    }

    QVector<double> numbers;
    for (const QString& part : parts) {
        double number = 0;
        const NumberTextStatus status = readOne(part, integer, &number);
        if (status != NumberTextStatus::Value) {
            result.status = status;
            return result;
        }
        numbers << number;
    }
    if ((type == INT || type == DOUBLE) && !withinLimits(numbers[0], limits)) {
        result.status = NumberTextStatus::OutOfRange;
        return result;
    }
    result.status = NumberTextStatus::Value;
    result.value = valueOf(type, numbers);
    return result;
}

QValidator* createNumberValidator(int type, QObject* parent, const NumberLimits& limits)
{
    QValidator* validator = nullptr;
    switch (type) {
    case INT: {
        const double low = limits.minimum ? std::ceil(*limits.minimum) : std::numeric_limits<int>::min();
        const double high = limits.maximum ? std::floor(*limits.maximum) : std::numeric_limits<int>::max();
        validator = new QIntValidator(int(qMax(low, double(std::numeric_limits<int>::min()))),
                                      int(qMin(high, double(std::numeric_limits<int>::max()))), parent);
        break;
    }
    case DOUBLE: {
        auto* real = new QDoubleValidator(parent);
        real->setNotation(QDoubleValidator::ScientificNotation);
        if (limits.minimum)
            real->setBottom(*limits.minimum);
        if (limits.maximum)
            real->setTop(*limits.maximum);
        validator = real;
        break;
    }
    case POINT:
    case POINTF:
    case RECT:
    case RECTF: {
        const QRegularExpression list(
            listPattern(isIntegerType(type) ? integerPattern() : realPattern(), numberCount(type)));
        validator = new QRegularExpressionValidator(list, parent);
        break;
    }
    default:
        return nullptr;
    }
    validator->setLocale(plainCLocale());
    return validator;
}

} // namespace rk
