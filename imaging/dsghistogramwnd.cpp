// SPDX-License-Identifier: Apache-2.0
#include "imaging/dsghistogramwnd.h"

#include "imaging/histogramplot.h"
#include "imaging/histogramtext.h"
#include "ui_dsghistogramwnd.h"

CDsgHistogramWnd::CDsgHistogramWnd(QWidget* parent) : QWidget(parent, Qt::Window), ui(new Ui::HistogramWnd)
{
    ui->setupUi(this);
    connect(ui->plot, &HistogramPlot::binHovered, this, &CDsgHistogramWnd::showReadout);
    showHistogram(rk::Histogram());
}

CDsgHistogramWnd::~CDsgHistogramWnd() { delete ui; }

void CDsgHistogramWnd::setImage(const cv::Mat& image) { showHistogram(rk::computeHistogram(image)); }

void CDsgHistogramWnd::setImage(const QImage& image) { showHistogram(rk::computeHistogram(image)); }

void CDsgHistogramWnd::showHistogram(const rk::Histogram& histogram)
{
    ui->plot->setHistogram(histogram);
    ui->label_statistics->setText(rk::histogramStatisticsText(histogram));
    showReadout(ui->plot->hoveredBin());
}

const rk::Histogram& CDsgHistogramWnd::histogram() const { return ui->plot->histogram(); }

HistogramPlot* CDsgHistogramWnd::plot() const { return ui->plot; }

QLabel* CDsgHistogramWnd::statisticsLabel() const { return ui->label_statistics; }

QLabel* CDsgHistogramWnd::readoutLabel() const { return ui->label_readout; }

void CDsgHistogramWnd::showReadout(int bin) { ui->label_readout->setText(rk::histogramReadoutText(histogram(), bin)); }
