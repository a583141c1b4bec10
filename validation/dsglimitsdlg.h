// SPDX-License-Identifier: Apache-2.0
// The dialog "判定条件": one row per output of an algorithm with its type and last value, and
// the limit fields of the outputs that can have limits (a range for INT and DOUBLE outputs, a
// required value for BOOLEAN outputs). OK stays disabled while a field holds no value of its
// output's type or a minimum exceeds its maximum.
#ifndef VALIDATION_DSGLIMITSDLG_H
#define VALIDATION_DSGLIMITSDLG_H

#include "verdict/limits.h"

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QLineEdit;

namespace Ui {
class LimitsDlg;
}

namespace rk {

// An output as the dialog lists it.
struct LimitOutput {
    QString name;
    int type = 0;
    QString lastValue; // the value text of the last run; empty before one
};

class CDsgLimitsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDsgLimitsDlg(QWidget* parent = nullptr);
    ~CDsgLimitsDlg() override;

    // Shows the outputs with the limits now set, runs the dialog modally, and on OK replaces
    // *limits with the fields' limits (empty ones dropped). False when cancelled.
    bool editLimits(const QString& algorithmName, const QList<LimitOutput>& outputs, rk::AlgorithmLimits* limits);

    // The fields of a row (null where the row has none), for hosts' scripts and tests.
    QLineEdit* minimumField(int row) const;
    QLineEdit* maximumField(int row) const;
    QComboBox* mustBeChoice(int row) const;

public slots:
    bool OnOk();
    bool OnCancel();

private:
    struct Row {
        LimitOutput output;
        QLineEdit* minimum = nullptr;
        QLineEdit* maximum = nullptr;
        QComboBox* mustBe = nullptr;
    };
    void fill(const QList<LimitOutput>& outputs, const rk::AlgorithmLimits& limits);
    // Marks each field that holds no value and enables OK when none does.
    void validate();
    // The limit of a row's fields; false when a field holds no value.
    bool rowLimit(const Row& row, rk::OutputLimit* limit) const;

    Ui::LimitsDlg* ui = nullptr;
    QList<Row> rows;
};

} // namespace rk

#endif // VALIDATION_DSGLIMITSDLG_H
