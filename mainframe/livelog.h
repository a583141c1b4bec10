// SPDX-License-Identifier: Apache-2.0
// The result log's entries of runs that camera frames start in live mode. Each entry is in the
// log's document at once, but the entries of one batch are laid out and painted together, at
// most kFlushMs after the first of them: a log at its capacity lays out every entry again when
// its first one leaves, which at camera rates cost more than the frame itself. Until the batch
// is laid out the log may hold the batch's few entries beyond its capacity.
#ifndef MAINFRAME_LIVELOG_H
#define MAINFRAME_LIVELOG_H

#include <QObject>
#include <QTextCursor>
#include <QTimer>

class QTextEdit;

namespace rk {

class LiveLog : public QObject {
    Q_OBJECT
public:
    // Time from the first entry of a batch until it is laid out: about two frames of a display.
    static constexpr int kFlushMs = 33;

    explicit LiveLog(QTextEdit* log);
    ~LiveLog() override;

    // Appends the entry as QTextEdit::append does; a live one joins the open batch.
    void append(const QString& entry, bool live);
    // Lays out and shows the open batch now (before the log is cleared or read on screen).
    void flush();
    bool batchOpen() const { return open; }

private:
    QTextEdit* log;
    QTextCursor batch;
    QTimer flushTimer;
    bool open = false;
    bool followBottom = false; // the log showed its end when the batch opened
};

} // namespace rk

#endif // MAINFRAME_LIVELOG_H
