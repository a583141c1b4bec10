// SPDX-License-Identifier: Apache-2.0
// The ROI editor's coordinate fields as numbers: read in the C locale, so that the desktop's
// locale never changes what a field means, and validators that keep them to numbers.
#ifndef ROI_NUMBERFIELDS_H
#define ROI_NUMBERFIELDS_H

#include <QString>

#include <functional>

class QLabel;
class QLineEdit;

namespace rk::roifields {

// A whole number; an empty field counts 0. False, leaving value alone, for any other text.
bool readWhole(const QString& text, int* value);
// A finite decimal number ("22.5", "-1e1"). False for empty or any other text.
bool readReal(const QString& text, double* value);

// Gives the field a validator for whole or decimal numbers (C locale).
void acceptWholeNumbers(QLineEdit* field);
void acceptRealNumbers(QLineEdit* field);

// Return or Enter in the field calls apply and goes no further (the dialog's default button
// does not see it), whatever the field holds.
void applyOnEnter(QLineEdit* field, std::function<void()> apply);

// The name of a field as its label shows it, without the closing colon: "X", "宽", "角度".
QString fieldName(const QLabel* label);

} // namespace rk::roifields

#endif // ROI_NUMBERFIELDS_H
