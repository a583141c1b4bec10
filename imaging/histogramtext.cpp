// SPDX-License-Identifier: Apache-2.0
#include "imaging/histogramtext.h"

#include <QCoreApplication>
#include <QStringList>

namespace rk {

namespace {

const char* const kContext = "rk::CDsgHistogramWnd";
constexpr int kStatisticsDecimals = 2;
constexpr int kShareDecimals = 2;
constexpr double kPercent = 100.0;

QString localized(const char* text) { return QCoreApplication::translate(kContext, text); }

QString channelName(HistogramChannel channel)
{
    switch (channel) {
    case HistogramChannel::Red:
        return localized(QT_TRANSLATE_NOOP("rk::CDsgHistogramWnd", "红"));
    case HistogramChannel::Green:
        return localized(QT_TRANSLATE_NOOP("rk::CDsgHistogramWnd", "绿"));
    case HistogramChannel::Blue:
        return localized(QT_TRANSLATE_NOOP("rk::CDsgHistogramWnd", "蓝"));
    case HistogramChannel::Grey:
        break;
    }
    return QString();
}

// "name " before a colour channel's part; nothing before the one grey curve.
QString channelPrefix(HistogramChannel channel)
{
    const QString name = channelName(channel);
    return name.isEmpty() ? name : name + QLatin1Char(' ');
}

// The grey values a bin stands for: one value for 8-bit images, a range for 16-bit ones.
QString binValueText(const Histogram& histogram, int bin)
{
    const int low = int(histogram.valueAt(bin));
    if (histogram.binWidth == 1)
        return QString::number(low);
    return QStringLiteral("%1-%2").arg(low).arg(low + histogram.binWidth - 1);
}

} // namespace

QString histogramStatisticsText(const Histogram& histogram)
{
    if (histogram.isEmpty())
        return localized(QT_TRANSLATE_NOOP("rk::CDsgHistogramWnd", "无图像"));
    QStringList lines;
    for (const ChannelHistogram& h : histogram.channels) {
        lines << channelPrefix(h.channel) +
                     localized(QT_TRANSLATE_NOOP("rk::CDsgHistogramWnd", "均值 %1  标准差 %2  最小 %3  最大 %4"))
                         .arg(h.mean, 0, 'f', kStatisticsDecimals)
                         .arg(h.stdDev, 0, 'f', kStatisticsDecimals)
                         .arg(h.minimum)
                         .arg(h.maximum);
    }
    return lines.join(QLatin1Char('\n'));
}

QString histogramReadoutText(const Histogram& histogram, int bin)
{
    if (histogram.isEmpty() || bin < 0 || bin >= kHistogramBins)
        return QString();
    const QString value = binValueText(histogram, bin);
    QStringList parts;
    for (int c = 0; c < int(histogram.channels.size()); ++c) {
        const ChannelHistogram& h = histogram.channels[size_t(c)];
        parts << channelPrefix(h.channel) +
                     localized(QT_TRANSLATE_NOOP("rk::CDsgHistogramWnd", "%1 个像素，≤%2 占 %3%"))
                         .arg(qint64(h.counts[size_t(bin)]))
                         .arg(value)
                         .arg(histogram.shareAtOrBelow(c, bin) * kPercent, 0, 'f', kShareDecimals);
    }
    // One line for a grey image; the grey value on its own line above three colour lines.
    const QString head = localized(QT_TRANSLATE_NOOP("rk::CDsgHistogramWnd", "灰度 %1：")).arg(value);
    return parts.size() == 1 ? head + parts.first() : head + QLatin1Char('\n') + parts.join(QLatin1Char('\n'));
}

} // namespace rk
