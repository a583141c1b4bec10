// SPDX-License-Identifier: Apache-2.0
#include "imaging/profileplot.h"

#include "imaging/mouseposition.h"
#include "imaging/plotaxis.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace rk {
namespace {

constexpr int kLeftMargin = 52;
constexpr int kBottomMargin = 22;
constexpr int kSideMargin = 8;
constexpr int kTicks = 5;
constexpr int kTickLength = 4;

const QColor kCurveColours[3] = {QColor(40, 40, 220), QColor(0, 160, 0), QColor(220, 30, 30)};
const QColor kGreyCurve(40, 40, 40);
const QColor kRisingMark(0, 170, 0);
const QColor kFallingMark(220, 40, 40);

} // namespace

ProfilePlot::ProfilePlot(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ProfilePlot::setProfile(const LineProfile& profile)
{
    shown = profile;
    if (hovered >= shown.samples())
        setHovered(-1);
    update();
}

QRectF ProfilePlot::plotArea() const
{
    return QRectF(kLeftMargin, kSideMargin, std::max(1, width() - kLeftMargin - kSideMargin),
                  std::max(1, height() - kSideMargin - kBottomMargin));
}

int ProfilePlot::sampleAt(double x) const
{
    const QRectF area = plotArea();
    if (shown.isEmpty() || x < area.left() || x > area.right())
        return -1;
    const int last = shown.samples() - 1;
    if (last == 0)
        return 0;
    return int(std::lround((x - area.left()) / area.width() * last));
}

QSize ProfilePlot::sizeHint() const { return QSize(480, 220); }

QSize ProfilePlot::minimumSizeHint() const { return QSize(200, 100); }

void ProfilePlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QRectF area = plotArea();
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(area);
    if (shown.isEmpty())
        return;

    const int last = std::max(1, shown.samples() - 1);
    const double xScale = area.width() / last;
    const double yScale = area.height() / shown.valueRange;
    auto at = [&](double sample, double value) {
        return QPointF(area.left() + sample * xScale, area.bottom() - value * yScale);
    };

    // Axes: round values of the grey level on the left, pixels along the line below.
    painter.setPen(palette().color(QPalette::Text));
    const QFontMetrics metrics(font());
    for (double v : niceTicks(shown.valueRange, kTicks)) {
        const QPointF p = at(0, v);
        painter.drawLine(p, p - QPointF(kTickLength, 0));
        const QString text = QString::number(v);
        painter.drawText(
            QPointF(p.x() - kTickLength - 2 - metrics.horizontalAdvance(text), p.y() + metrics.ascent() / 2.0), text);
    }
    for (double s : niceTicks(shown.samples() - 1, kTicks)) {
        const QPointF p = at(s, 0);
        painter.drawLine(p, p + QPointF(0, kTickLength));
        const QString text = QString::number(s);
        painter.drawText(QPointF(p.x() - metrics.horizontalAdvance(text) / 2.0, p.y() + kTickLength + metrics.ascent()),
                         text);
    }

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area.adjusted(-1, -1, 1, 1));
    for (size_t c = 0; c < shown.channels.size(); ++c) {
        QPainterPath path;
        const std::vector<double>& curve = shown.channels[c];
        path.moveTo(at(0, curve.front()));
        for (size_t i = 1; i < curve.size(); ++i)
            path.lineTo(at(double(i), curve[i]));
        painter.setPen(QPen(shown.channels.size() == 1 ? kGreyCurve : kCurveColours[c], 1.5));
        painter.drawPath(path);
    }
    const std::pair<const ProfileEdge*, QColor> edges[] = {{&shown.rising, kRisingMark},
                                                           {&shown.falling, kFallingMark}};
    for (const auto& [edge, colour] : edges) {
        if (!edge->found)
            continue;
        painter.setPen(QPen(colour, 1, Qt::DashLine));
        const double x = at(edge->position, 0).x();
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    if (hovered >= 0) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        const double x = at(hovered, 0).x();
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
}

void ProfilePlot::mouseMoveEvent(QMouseEvent* event) { setHovered(sampleAt(mousePosition(event).x())); }

void ProfilePlot::leaveEvent(QEvent*) { setHovered(-1); }

void ProfilePlot::setHovered(int sample)
{
    if (sample == hovered)
        return;
    hovered = sample;
    update();
    emit sampleHovered(sample);
}

} // namespace rk
