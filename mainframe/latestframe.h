// Hands camera frames from a camera thread to the window's thread without a queue: only the
// newest pending frame is kept, an older one it replaces counts as dropped. Memory stays at
// one pending frame whatever the camera's rate. Every member may be called from any thread.
#ifndef RK_LATESTFRAME_H
#define RK_LATESTFRAME_H

#include <QImage>
#include <QMutex>

namespace rk {

class LatestFrame {
public:
    // Keeps the frame as the pending one (sharing its pixels). True when nothing was pending,
    // so the taker has to be woken; false when it replaced a frame, which is then dropped.
    bool put(const QImage& frame);
    // Takes the pending frame; false (frame untouched) when there is none.
    bool take(QImage& frame);
    bool hasPending() const;
    // Frames replaced before they were taken, since the last reset.
    quint64 dropped() const;
    void resetDropped();
    // Forgets the pending frame without counting it.
    void clear();

private:
    mutable QMutex mutex;
    QImage pending;
    bool isPending = false;
    quint64 droppedCount = 0;
};

} // namespace rk

#endif // RK_LATESTFRAME_H
