/*
 * One mutex guards the pending frame, its flag and the drop count. Since put overwrites the slot
 * that take empties, a taker gets the newest frame, not necessarily the one that woke it.
 */
#include "mainframe/latestframe.h"

#include <QMutexLocker>

namespace rk {

bool LatestFrame::put(const QImage& frame)
{
    QImage replaced; // released after the lock, so no pixel memory is freed while holding it
    QMutexLocker lock(&mutex);
    const bool wasEmpty = !isPending;
    if (!wasEmpty)
        ++droppedCount;
    replaced = pending;
    pending = frame;
    isPending = true;
    lock.unlock();
    return wasEmpty;
}

bool LatestFrame::take(QImage& frame)
{
    QMutexLocker lock(&mutex);
    if (!isPending)
        return false;
    frame = pending;
    pending = QImage();
    isPending = false;
    return true;
}

bool LatestFrame::hasPending() const
{
    QMutexLocker lock(&mutex);
    return isPending;
}

quint64 LatestFrame::dropped() const
{
    QMutexLocker lock(&mutex);
    return droppedCount;
}

void LatestFrame::resetDropped()
{
    QMutexLocker lock(&mutex);
    droppedCount = 0;
}

void LatestFrame::clear()
{
    // Declared before the lock, so it is destroyed after it and the old pixels are freed unlocked.
    QImage released;
    QMutexLocker lock(&mutex);
    released = pending;
    pending = QImage();
    isPending = false;
}

} // namespace rk
