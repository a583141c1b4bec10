// SPDX-License-Identifier: Apache-2.0
// The drawing of a histogram: one curve per channel over the 256 bins, scaled to the highest
// count (linearly or logarithmically), axes with grey levels and counts, a marker at the bin
// under the mouse, and threshold lines that the user drags.
#ifndef IMAGING_HISTOGRAMPLOT_H
#define IMAGING_HISTOGRAMPLOT_H

#include "imaging/histogram.h"

#include <QVector>
#include <QWidget>

namespace rk {

class HistogramPlot : public QWidget {
    Q_OBJECT
public:
    explicit HistogramPlot(QWidget* parent = nullptr);

    // Shows a histogram (a copy is kept); the marker stays at its bin.
    void setHistogram(const rk::Histogram& histogram);
    const rk::Histogram& histogram() const { return shown; }

    // Counts on a logarithmic scale (log of 1 + count), so that small populations show.
    void setLogScale(bool on);
    bool logScale() const { return logarithmic; }

    // Threshold lines at grey values; none by default.
    void setThresholds(const QVector<double>& values);
    QVector<double> thresholds() const { return lines; }

    // The area the bins span, inside the margins that hold the axes' numbers.
    QRectF plotArea() const;
    // Bin under a widget point, or -1 outside the plot area.
    static int binAt(const QRectF& area, const QPointF& point);
    // Bin under the mouse, or -1.
    int hoveredBin() const { return hovered; }
    // The grey value at a widget x and the widget x of a grey value (over the histogram's bins).
    double valueAtX(double x) const;
    double xOfValue(double value) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The bin under the mouse changed; -1 when the mouse left the plot.
    void binHovered(int bin);
    // The user dragged threshold line `index` to a grey value (while dragging), and let it go.
    void thresholdDragged(int index, double value);
    void thresholdReleased(int index, double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(int bin);
    void drawAxes(QPainter& painter, const QRectF& area, double highest) const;
    double countHeight(double count, double highest) const;
    void dragTo(double x);

    rk::Histogram shown;
    QVector<double> lines;
    int hovered = -1;
    int dragged = -1; // threshold line being dragged
    bool logarithmic = false;
};

} // namespace rk

#endif // IMAGING_HISTOGRAMPLOT_H
