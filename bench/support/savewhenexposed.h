// SPDX-License-Identifier: Apache-2.0
// The end of the bare start-up programs: show a window, and once it is exposed grab it, save the
// grab as PNG and leave the event loop. Exit code 0 when the file was written.
#ifndef BENCH_SUPPORT_SAVEWHENEXPOSED_H
#define BENCH_SUPPORT_SAVEWHENEXPOSED_H

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace rkbench {

inline int showAndSaveWhenExposed(QApplication& app, QWidget& window, const QString& file)
{
    constexpr int kPollMs = 5;
    window.show();
    int status = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (!window.windowHandle() || !window.windowHandle()->isExposed())
            return;
        poll.stop();
        status = window.grab().save(file, "PNG") ? 0 : 1;
        app.exit(status);
    });
    poll.start(kPollMs);
    app.exec();
    return status;
}

} // namespace rkbench

#endif // BENCH_SUPPORT_SAVEWHENEXPOSED_H
