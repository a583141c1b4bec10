// SPDX-License-Identifier: Apache-2.0
#include "imaging/dsglineprofilewnd.h"

#include "imaging/profileplot.h"
#include "ui_dsglineprofilewnd.h"

#include <QCoreApplication>

namespace rk {

CDsgLineProfileWnd::CDsgLineProfileWnd(QWidget* parent) : QWidget(parent, Qt::Window), ui(new Ui::LineProfileWnd)
{
    ui->setupUi(this);
    connect(ui->plot, &ProfilePlot::sampleHovered, this, &CDsgLineProfileWnd::showReadout);
    setProfile(LineProfile());
}

CDsgLineProfileWnd::~CDsgLineProfileWnd() { delete ui; }

void CDsgLineProfileWnd::setProfile(const LineProfile& profile)
{
    ui->plot->setProfile(profile);
    if (profile.isEmpty()) {
        ui->label_summary->setText(QCoreApplication::translate("LineProfileWnd", "在输入图像上拖动以画线"));
        ui->label_rising->clear();
        ui->label_falling->clear();
    } else {
        ui->label_summary->setText(profileSummaryText(profile));
        ui->label_rising->setText(edgeText(QCoreApplication::translate("LineProfileWnd", "上升沿"), profile.rising));
        ui->label_falling->setText(edgeText(QCoreApplication::translate("LineProfileWnd", "下降沿"), profile.falling));
    }
    showReadout(ui->plot->hoveredSample());
}

ProfilePlot* CDsgLineProfileWnd::plot() const { return ui->plot; }

QLabel* CDsgLineProfileWnd::summaryLabel() const { return ui->label_summary; }

QLabel* CDsgLineProfileWnd::risingLabel() const { return ui->label_rising; }

QLabel* CDsgLineProfileWnd::fallingLabel() const { return ui->label_falling; }

QLabel* CDsgLineProfileWnd::readoutLabel() const { return ui->label_readout; }

void CDsgLineProfileWnd::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}

void CDsgLineProfileWnd::showReadout(int sample)
{
    ui->label_readout->setText(sampleText(ui->plot->profile(), sample));
}

} // namespace rk
