// SPDX-License-Identifier: Apache-2.0
// Spin boxes of the parameter table's cells. A number typed beyond the range stays in the field
// (the cell refuses it with the range when it is entered, instead of the key being swallowed),
// and each step of the value (wheel, arrow keys, arrow buttons) is signalled on its own.
#ifndef MAINFRAME_STEPSPINBOX_H
#define MAINFRAME_STEPSPINBOX_H

#include <QDoubleSpinBox>
#include <QSpinBox>

namespace rk {

class IntStepSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit IntStepSpinBox(QWidget* parent = nullptr);
    QValidator::State validate(QString& input, int& pos) const override;
    void stepBy(int steps) override;

signals:
    // A step changed the value.
    void sgStepped();
};

class DoubleStepSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit DoubleStepSpinBox(QWidget* parent = nullptr);
    QValidator::State validate(QString& input, int& pos) const override;
    void stepBy(int steps) override;

signals:
    // A step changed the value.
    void sgStepped();
};

} // namespace rk

#endif // MAINFRAME_STEPSPINBOX_H
