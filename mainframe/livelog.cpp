// SPDX-License-Identifier: Apache-2.0
#include "mainframe/livelog.h"

#include <QScrollBar>
#include <QTextEdit>

namespace rk {

LiveLog::LiveLog(QTextEdit* log_) : log(log_), batch(log_->document())
{
    flushTimer.setSingleShot(true);
    flushTimer.setInterval(kFlushMs);
    connect(&flushTimer, &QTimer::timeout, this, &LiveLog::flush);
}

LiveLog::~LiveLog() { flush(); }

void LiveLog::append(const QString& entry, bool live)
{
    if (!live) {
        flush();
        log->append(entry);
        return;
    }
    if (!open) {
        // An edit block defers the document's layout (and the trimming to its capacity) to
        // its end; the entries are in the document meanwhile.
        const QScrollBar* bar = log->verticalScrollBar();
        followBottom = bar->value() == bar->maximum();
        batch = QTextCursor(log->document());
        batch.beginEditBlock();
        open = true;
        flushTimer.start();
    }
    log->append(entry);
}

void LiveLog::flush()
{
    if (!open)
        return;
    open = false;
    flushTimer.stop();
    batch.endEditBlock();
    if (followBottom)
        log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
}

} // namespace rk
