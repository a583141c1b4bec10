// SPDX-License-Identifier: Apache-2.0
// Status texts of live tuning: the run time of the last run and, for camera frames, the frame
// rate and the number of frames dropped, refreshed at most twice a second.
#ifndef MAINFRAME_LIVESTATUS_H
#define MAINFRAME_LIVESTATUS_H

#include <QString>
#include <QtGlobal>

#include <deque>

namespace rk {

// "运行 <ms> ms" with one decimal.
QString runTimeText(qint64 nanoseconds);

// "<n> 帧/秒，丢弃 <m>" with the rate to one decimal.
QString frameRateText(double framesPerSecond, quint64 dropped);

// Frames shown per second over the last second, and when the rate text is due again.
// Times are milliseconds of a monotonic clock.
class FrameRateMeter {
public:
    static constexpr qint64 kRefreshIntervalMs = 500;
    static constexpr qint64 kWindowMs = 1000;

    // Starts counting afresh at nowMs.
    void reset(qint64 nowMs);
    // A frame was shown at nowMs. True when the rate text should be refreshed now: the first
    // time kRefreshIntervalMs after the start, then at most once per interval.
    bool frameShown(qint64 nowMs);
    // Frames per second at nowMs, over the last kWindowMs (or the time since the start, if
    // shorter).
    double framesPerSecond(qint64 nowMs);

private:
    void forgetBefore(qint64 nowMs);

    std::deque<qint64> shownAt;
    qint64 startMs = 0;
    qint64 refreshedMs = 0;
};

} // namespace rk

#endif // MAINFRAME_LIVESTATUS_H
