// SPDX-License-Identifier: Apache-2.0
#include "imaging/histogramplot.h"

#include "imaging/mouseposition.h"
#include "imaging/plotaxis.h"

#include <QLocale>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace rk {

namespace {

constexpr int kMargin = 8;
constexpr int kLeftAxis = 48;   // room for the count numbers
constexpr int kBottomAxis = 18; // room for the grey levels
constexpr int kTicks = 4;
constexpr int kTickLength = 3;
constexpr double kGrabDistance = 6; // pixels from a threshold line that grab it
const QColor kThresholdColour(230, 120, 0);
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

// One maximum over all channels keeps the colour curves comparable in height. It is 0 without
// channels, which paintEvent uses to skip the curves and the division by it.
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
    // Without tracking, Qt delivers move events only while a button is held, so plain hovering
    // would report nothing.
    setMouseTracking(true);
    // Qt no longer erases the background, so paintEvent has to fill the whole widget before
    // drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void HistogramPlot::setHistogram(const rk::Histogram& histogram)
{
    // The hovered bin is kept and binHovered is not emitted, so text about that bin must be
    // refreshed by the caller.
    shown = histogram;
    update();
}

QRectF HistogramPlot::plotArea() const { return QRectF(rect()).adjusted(kLeftAxis, kMargin, -kMargin, -kBottomAxis); }

void HistogramPlot::setLogScale(bool on)
{
    logarithmic = on;
    update();
}

void HistogramPlot::setThresholds(const QVector<double>& values)
{
    lines = values;
    if (dragged >= lines.size())
        dragged = -1;
    update();
}

double HistogramPlot::valueAtX(double x) const
{
    const QRectF area = plotArea();
    return shown.valueAt((x - area.left()) / area.width() * rk::kHistogramBins);
}

double HistogramPlot::xOfValue(double value) const
{
    const QRectF area = plotArea();
    return area.left() + shown.binAt(value) / rk::kHistogramBins * area.width();
}

double HistogramPlot::countHeight(double count, double highest) const
{
    if (highest <= 0)
        return 0;
    return logarithmic ? std::log1p(count) / std::log1p(highest) : count / highest;
}

void HistogramPlot::drawAxes(QPainter& painter, const QRectF& area, double highest) const
{
    painter.setPen(palette().text().color());
    const QFontMetrics metrics(font());
    for (double v : rk::niceTicks(shown.valueAt(0), shown.valueEnd() - 1, kTicks)) {
        const double x = xOfValue(v);
        painter.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + kTickLength));
        const QString text = QString::number(v);
        painter.drawText(
            QPointF(x - metrics.horizontalAdvance(text) / 2.0, area.bottom() + kTickLength + metrics.ascent()), text);
    }
    if (highest <= 0)
        return;
    std::vector<double> counts;
    if (logarithmic) {
        for (double c = 1; c <= highest; c *= 10)
            counts.push_back(c);
    } else {
        counts = rk::niceTicks(highest, kTicks);
    }
    for (double c : counts) {
        const double y = area.bottom() - countHeight(c, highest) * area.height();
        painter.drawLine(QPointF(area.left() - kTickLength, y), QPointF(area.left(), y));
        const QString text = QLocale::c().toString(c, 'g', 4);
        painter.drawText(
            QPointF(area.left() - kTickLength - 2 - metrics.horizontalAdvance(text), y + metrics.ascent() / 2.0), text);
    }
}

int HistogramPlot::binAt(const QRectF& area, const QPointF& point)
{
    if (area.width() <= 0 || !area.contains(point))
        return -1;
    // With left 8 and width 384, x = 200 gives 192 / 384 * 256 = bin 128.
    const int bin = int(std::floor((point.x() - area.left()) / area.width() * rk::kHistogramBins));
    // A point exactly on the right edge still counts as contained and computes to 256; the clamp
    // turns it into 255.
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
    if (!shown.isEmpty())
        drawAxes(painter, area, highest);
    if (highest > 0) {
        const double binWidth = area.width() / rk::kHistogramBins;
        for (const rk::ChannelHistogram& h : shown.channels) {
            QPainterPath curve(QPointF(area.left(), area.bottom()));
            for (int i = 0; i < rk::kHistogramBins; ++i) {
                const double y = area.bottom() - countHeight(h.counts[size_t(i)], highest) * area.height();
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
    if (shown.isEmpty())
        return;
    painter.setPen(QPen(kThresholdColour, 2));
    for (double value : lines) {
        const double x = std::clamp(xOfValue(value), area.left(), area.right());
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
}

void HistogramPlot::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || lines.isEmpty() || shown.isEmpty()) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The nearest line follows the mouse: grabbed when close, or moved to the press otherwise.
    const double x = rk::mousePosition(event).x();
    int nearest = 0;
    for (int i = 1; i < lines.size(); ++i) {
        if (std::abs(xOfValue(lines[i]) - x) < std::abs(xOfValue(lines[nearest]) - x))
            nearest = i;
    }
    dragged = nearest;
    if (std::abs(xOfValue(lines[nearest]) - x) > kGrabDistance)
        dragTo(x);
}

void HistogramPlot::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragged < 0) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    dragTo(rk::mousePosition(event).x());
    const int index = dragged;
    dragged = -1;
    emit thresholdReleased(index, lines[index]);
}

void HistogramPlot::dragTo(double x)
{
    const QRectF area = plotArea();
    const double value = valueAtX(std::clamp(x, area.left(), area.right()));
    if (lines[dragged] == value)
        return;
    lines[dragged] = value;
    update();
    emit thresholdDragged(dragged, value);
}

void HistogramPlot::mouseMoveEvent(QMouseEvent* event)
{
    if (dragged >= 0)
        dragTo(rk::mousePosition(event).x());
    setHovered(binAt(plotArea(), rk::mousePosition(event)));
    QWidget::mouseMoveEvent(event);
}

void HistogramPlot::leaveEvent(QEvent* event)
{
    setHovered(-1);
    QWidget::leaveEvent(event);
}

void HistogramPlot::setHovered(int bin)
{
    // Moves within one bin cause neither a repaint nor a signal.
    if (bin == hovered)
        return;
    hovered = bin;
    update();
    emit binHovered(bin);
}

} // namespace rk
