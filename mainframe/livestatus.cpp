// SPDX-License-Identifier: Apache-2.0
#include "mainframe/livestatus.h"

#include <QCoreApplication>

#include <algorithm>

namespace rk {

namespace {

const char* const kContext = "CMainFrame";
constexpr double kNanosecondsPerMs = 1e6;
constexpr double kMsPerSecond = 1000.0;

} // namespace

QString runTimeText(qint64 nanoseconds)
{
    return QCoreApplication::translate(kContext, QT_TRANSLATE_NOOP("CMainFrame", "运行 %1 ms"))
        .arg(double(nanoseconds) / kNanosecondsPerMs, 0, 'f', 1);
}

QString frameRateText(double framesPerSecond, quint64 dropped)
{
    return QCoreApplication::translate(kContext, QT_TRANSLATE_NOOP("CMainFrame", "%1 帧/秒，丢弃 %2"))
        .arg(framesPerSecond, 0, 'f', 1)
        .arg(dropped);
}

void FrameRateMeter::reset(qint64 nowMs)
{
    shownAt.clear();
    startMs = nowMs;
    refreshedMs = nowMs;
}

bool FrameRateMeter::frameShown(qint64 nowMs)
{
    shownAt.push_back(nowMs);
    forgetBefore(nowMs);
    if (nowMs - refreshedMs < kRefreshIntervalMs)
        return false;
    refreshedMs = nowMs;
    return true;
}

double FrameRateMeter::framesPerSecond(qint64 nowMs)
{
    forgetBefore(nowMs);
    // Soon after a reset the span is shorter than the window: 10 frames in 400 ms give 10 * 1000 /
    // 400 = 25.
    const qint64 span = std::min(kWindowMs, nowMs - startMs);
    if (span <= 0)
        return 0;
    return double(shownAt.size()) * kMsPerSecond / double(span);
}

void FrameRateMeter::forgetBefore(qint64 nowMs)
{
    // A frame exactly kWindowMs old is out: at 1500, one shown at 500 goes and 501 stays.
    while (!shownAt.empty() && shownAt.front() <= nowMs - kWindowMs)
        shownAt.pop_front();
}

} // namespace rk
