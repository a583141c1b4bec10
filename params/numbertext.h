// SPDX-License-Identifier: Apache-2.0
// Numeric value texts: whether a typed text is a value of a parameter type, read in the C locale
// so that "1.5" means the same on every desktop, and the validators that keep such fields clean.
#ifndef PARAMS_NUMBERTEXT_H
#define PARAMS_NUMBERTEXT_H

#include <QString>
#include <QVariant>

#include <optional>

class QObject;
class QValidator;

namespace rk {

// Bounds a numeric value must keep, beyond those of its type; unset means none.
struct NumberLimits {
    std::optional<double> minimum;
    std::optional<double> maximum;
};

enum class NumberTextStatus {
    Value,     // the text is a value of the type; value holds it
    Empty,     // nothing but blanks was typed; the caller's rule for an empty field applies
    Invalid,   // not a number of the type (letters, a decimal comma, a fraction for an integer)
    OutOfRange // a number, but outside the type's range or the limits
};

struct NumberText {
    NumberTextStatus status = NumberTextStatus::Invalid;
    // int for INT, double for DOUBLE, QPoint / QPointF / QRect / QRectF for the geometric types.
    QVariant value;

    bool acceptable() const { return status == NumberTextStatus::Value || status == NumberTextStatus::Empty; }
};

// True for the types whose value text is numbers: INT, DOUBLE, POINT, POINTF, RECT, RECTF.
bool isNumericParamType(int type);

// Reads a value text of a numeric type. Geometric types take their numbers separated by commas,
// with or without the parentheses of their display text: "(3,4)", "3, 4", "(0,0,640,480)".
// Limits apply to INT and DOUBLE. A type that is not numeric gives Invalid.
NumberText readNumberText(int type, const QString& text, const NumberLimits& limits = NumberLimits());

// A validator for value fields of a numeric type (C locale; partial input stays typable), owned
// by parent; null for the other types.
QValidator* createNumberValidator(int type, QObject* parent, const NumberLimits& limits = NumberLimits());

} // namespace rk

#endif // PARAMS_NUMBERTEXT_H
