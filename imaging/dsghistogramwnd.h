// SPDX-License-Identifier: Apache-2.0
// Modeless window with the grey-level histogram of an image, its statistics and a read-out of
// the bin under the mouse (count and share of pixels at or below that grey value).
#ifndef IMAGING_DSGHISTOGRAMWND_H
#define IMAGING_DSGHISTOGRAMWND_H

#include "imaging/histogram.h"

#include <QWidget>

namespace Ui {
class HistogramWnd;
}

class HistogramPlot;
class QLabel;

class CDsgHistogramWnd : public QWidget {
    Q_OBJECT
public:
    // A separate top-level window that its parent owns and that stays above it.
    explicit CDsgHistogramWnd(QWidget* parent = nullptr);
    ~CDsgHistogramWnd() override;

    // Computes and shows the histogram of an image (read only, nothing of it is kept).
    void setImage(const cv::Mat& image);
    void setImage(const QImage& image);
    const rk::Histogram& histogram() const;

    HistogramPlot* plot() const;
    QLabel* statisticsLabel() const;
    QLabel* readoutLabel() const;

private:
    void showHistogram(const rk::Histogram& histogram);
    void showReadout(int bin);

    Ui::HistogramWnd* ui = nullptr;
};

#endif // IMAGING_DSGHISTOGRAMWND_H
