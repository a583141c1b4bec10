// SPDX-License-Identifier: Apache-2.0
// The drawing of a histogram: one curve per channel over the 256 bins, scaled to the highest
// count, with a marker at the bin under the mouse.
#ifndef IMAGING_HISTOGRAMPLOT_H
#define IMAGING_HISTOGRAMPLOT_H

#include "imaging/histogram.h"

#include <QWidget>

class HistogramPlot : public QWidget {
    Q_OBJECT
public:
    explicit HistogramPlot(QWidget* parent = nullptr);

    // Shows a histogram (a copy is kept); the marker stays at its bin.
    void setHistogram(const rk::Histogram& histogram);
    const rk::Histogram& histogram() const { return shown; }

    // The area the bins span, inside the widget's margins.
    QRectF plotArea() const;
    // Bin under a widget point, or -1 outside the plot area.
    static int binAt(const QRectF& area, const QPointF& point);
    // Bin under the mouse, or -1.
    int hoveredBin() const { return hovered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The bin under the mouse changed; -1 when the mouse left the plot.
    void binHovered(int bin);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(int bin);

    rk::Histogram shown;
    int hovered = -1;
};

#endif // IMAGING_HISTOGRAMPLOT_H
