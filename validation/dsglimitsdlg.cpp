// SPDX-License-Identifier: Apache-2.0
#include "validation/dsglimitsdlg.h"

#include "imaging/screenfit.h"
#include "params/paramformat.h"
#include "resources/rkresources.h"
#include "ui_dsglimitsdlg.h"
#include "validation/limitfields.h"

#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>

namespace rk {

namespace {

enum Column { kName, kType, kLast, kMinimum, kMaximum, kMustBe };
const QString kInvalidStyle = QStringLiteral("QLineEdit{background:#ffd0d0;}");

} // namespace

CDsgLimitsDlg::CDsgLimitsDlg(QWidget* parent) : QDialog(parent), ui(new Ui::LimitsDlg)
{
    ui->setupUi(this);
    rkInitResources();
    setWindowIcon(QIcon(QStringLiteral(":/img/resource/app.png")));
    connect(ui->pushButton_ok, &QPushButton::clicked, this, &CDsgLimitsDlg::OnOk);
    connect(ui->pushButton_cancel, &QPushButton::clicked, this, &CDsgLimitsDlg::OnCancel);
}

CDsgLimitsDlg::~CDsgLimitsDlg() { delete ui; }

bool CDsgLimitsDlg::OnOk()
{
    accept();
    return true;
}

bool CDsgLimitsDlg::OnCancel()
{
    reject();
    return true;
}

QLineEdit* CDsgLimitsDlg::minimumField(int row) const
{
    return row >= 0 && row < rows.size() ? rows[row].minimum : nullptr;
}

QLineEdit* CDsgLimitsDlg::maximumField(int row) const
{
    return row >= 0 && row < rows.size() ? rows[row].maximum : nullptr;
}

QComboBox* CDsgLimitsDlg::mustBeChoice(int row) const
{
    return row >= 0 && row < rows.size() ? rows[row].mustBe : nullptr;
}

void CDsgLimitsDlg::fill(const QList<LimitOutput>& outputs, const rk::AlgorithmLimits& limits)
{
    QTableWidget* table = ui->tableLimits;
    table->clearContents();
    table->setRowCount(outputs.size());
    rows.clear();
    for (int r = 0; r < outputs.size(); ++r) {
        const LimitOutput& output = outputs[r];
        const rk::OutputLimit limit = limits.value(output.name);
        table->setItem(r, kName, new QTableWidgetItem(output.name));
        table->setItem(r, kType, new QTableWidgetItem(rk::paramTypeName(output.type)));
        table->setItem(r, kLast, new QTableWidgetItem(output.lastValue));
        Row row{output};
        if (output.type == rk::kIntOutput || output.type == rk::kDoubleOutput) {
            row.minimum = new QLineEdit(rk::boundText(limit.minimum, output.type));
            row.maximum = new QLineEdit(rk::boundText(limit.maximum, output.type));
            row.minimum->setObjectName(QStringLiteral("minimum_%1").arg(r));
            row.maximum->setObjectName(QStringLiteral("maximum_%1").arg(r));
            table->setCellWidget(r, kMinimum, row.minimum);
            table->setCellWidget(r, kMaximum, row.maximum);
            connect(row.minimum, &QLineEdit::textChanged, this, &CDsgLimitsDlg::validate);
            connect(row.maximum, &QLineEdit::textChanged, this, &CDsgLimitsDlg::validate);
        } else if (output.type == rk::kBooleanOutput) {
            row.mustBe = new QComboBox;
            row.mustBe->setObjectName(QStringLiteral("mustBe_%1").arg(r));
            row.mustBe->addItem(tr("不限"), int(rk::BoolLimit::None));
            row.mustBe->addItem(tr("须为真"), int(rk::BoolLimit::MustBeTrue));
            row.mustBe->addItem(tr("须为假"), int(rk::BoolLimit::MustBeFalse));
            row.mustBe->setCurrentIndex(row.mustBe->findData(int(limit.mustBe)));
            table->setCellWidget(r, kMustBe, row.mustBe);
        }
        rows.append(row);
    }
    table->resizeColumnsToContents();
    validate();
}

bool CDsgLimitsDlg::rowLimit(const Row& row, rk::OutputLimit* limit) const
{
    if (row.mustBe)
        limit->mustBe = rk::BoolLimit(row.mustBe->currentData().toInt());
    if (!row.minimum)
        return true;
    const bool ok = rk::boundFromText(row.minimum->text(), row.output.type, &limit->minimum) &&
                    rk::boundFromText(row.maximum->text(), row.output.type, &limit->maximum);
    return ok && !(limit->minimum && limit->maximum && *limit->minimum > *limit->maximum);
}

void CDsgLimitsDlg::validate()
{
    bool allValid = true;
    for (const Row& row : qAsConst(rows)) {
        if (!row.minimum)
            continue;
        std::optional<double> minimum, maximum;
        bool minimumValid = rk::boundFromText(row.minimum->text(), row.output.type, &minimum);
        bool maximumValid = rk::boundFromText(row.maximum->text(), row.output.type, &maximum);
        // An inverted range marks both fields: it is the pair's fault.
        if (minimumValid && maximumValid && minimum && maximum && *minimum > *maximum)
            minimumValid = maximumValid = false;
        row.minimum->setStyleSheet(minimumValid ? QString() : kInvalidStyle);
        row.maximum->setStyleSheet(maximumValid ? QString() : kInvalidStyle);
        allValid = allValid && minimumValid && maximumValid;
    }
    ui->pushButton_ok->setEnabled(allValid);
}

bool CDsgLimitsDlg::editLimits(const QString& algorithmName, const QList<LimitOutput>& outputs,
                               rk::AlgorithmLimits* limits)
{
    if (!limits)
        return false;
    ui->label_algorithm->setText(algorithmName);
    fill(outputs, *limits);
    rk::centreInScreen(this);
    if (exec() != QDialog::Accepted)
        return false;
    rk::AlgorithmLimits edited;
    for (const Row& row : qAsConst(rows)) {
        rk::OutputLimit limit;
        if (rowLimit(row, &limit))
            edited.insert(row.output.name, limit);
    }
    // Limits of outputs the algorithm no longer lists are kept: they may come back.
    for (auto it = limits->cbegin(); it != limits->cend(); ++it) {
        bool listed = false;
        for (const Row& row : qAsConst(rows))
            listed = listed || row.output.name == it.key();
        if (!listed)
            edited.insert(it.key(), it.value());
    }
    *limits = rk::withoutEmpty(edited);
    return true;
}

} // namespace rk
