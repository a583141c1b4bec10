// SPDX-License-Identifier: Apache-2.0
#include "imaging/histogramplot.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMargin = 8;
constexpr QSize kPreferredSize(400, 220);
constexpr QSize kSmallestSize(160, 100);
constexpr int kGridSteps = 4; // grey-value grid lines at 64, 128, 192
// The one grey curve is filled opaquely (cheap to draw at camera rate); three colour curves
// are filled translucently so that where they overlap stays visible.
constexpr int kGreyFillLightness = 200;
constexpr int kLayeredFillAlpha = 40;

QColor curveColour(rk::HistogramChannel channel)
{
    switch (channel) {
    case rk::HistogramChannel::Red:
        return QColor(220, 40, 40);
    case rk::HistogramChannel::Green:
        return QColor(30, 160, 60);
    case rk::HistogramChannel::Blue:
        return QColor(40, 80, 220);
    case rk::HistogramChannel::Grey:
        break;
    }
    return QColor(60, 60, 60);
}

double highestCount(const rk::Histogram& histogram)
{
    double highest = 0;
    for (const rk::ChannelHistogram& h : histogram.channels)
        highest = std::max(highest, *std::max_element(h.counts.begin(), h.counts.end()));
    return highest;
}

} // namespace

HistogramPlot::HistogramPlot(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void HistogramPlot::setHistogram(const rk::Histogram& histogram)
{
    shown = histogram;
    update();
}

QRectF HistogramPlot::plotArea() const { return QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin); }

int HistogramPlot::binAt(const QRectF& area, const QPointF& point)
{
    if (area.width() <= 0 || !area.contains(point))
        return -1;
    const int bin = int(std::floor((point.x() - area.left()) / area.width() * rk::kHistogramBins));
    return std::clamp(bin, 0, rk::kHistogramBins - 1);
}

QSize HistogramPlot::sizeHint() const { return kPreferredSize; }

QSize HistogramPlot::minimumSizeHint() const { return kSmallestSize; }

void HistogramPlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QRectF area = plotArea();
    painter.setPen(palette().mid().color());
    painter.drawRect(area);
    for (int i = 1; i < kGridSteps; ++i) {
        const double x = area.left() + area.width() * i / kGridSteps;
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }

    const double highest = highestCount(shown);
    if (highest > 0) {
        const double binWidth = area.width() / rk::kHistogramBins;
        for (const rk::ChannelHistogram& h : shown.channels) {
            QPainterPath curve(QPointF(area.left(), area.bottom()));
            for (int i = 0; i < rk::kHistogramBins; ++i) {
                const double y = area.bottom() - h.counts[size_t(i)] / highest * area.height();
                curve.lineTo(area.left() + (i + 0.5) * binWidth, y);
            }
            curve.lineTo(area.right(), area.bottom());
            QColor fill = curveColour(h.channel);
            painter.setPen(fill);
            if (h.channel == rk::HistogramChannel::Grey)
                fill = QColor::fromHsl(0, 0, kGreyFillLightness);
            else
                fill.setAlpha(kLayeredFillAlpha);
            painter.setBrush(fill);
            painter.drawPath(curve);
        }
    }

    if (hovered >= 0) {
        const double x = area.left() + (hovered + 0.5) * area.width() / rk::kHistogramBins;
        painter.setPen(QPen(palette().highlight().color(), 1, Qt::DashLine));
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
}

void HistogramPlot::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(binAt(plotArea(), event->localPos()));
    QWidget::mouseMoveEvent(event);
}

void HistogramPlot::leaveEvent(QEvent* event)
{
    setHovered(-1);
    QWidget::leaveEvent(event);
}

void HistogramPlot::setHovered(int bin)
{
    if (bin == hovered)
        return;
    hovered = bin;
    update();
    emit binHovered(bin);
}
