// SPDX-License-Identifier: Apache-2.0
// The baseline of the start-up pair: a minimal Qt program that shows a QMainWindow of the
// designer window's size, grabs it once it is exposed and saves the grab as PNG.
#include <QApplication>
#include <QMainWindow>
#include <QPixmap>
#include <QTimer>
#include <QWindow>

namespace {
constexpr int kWidth = 963;
constexpr int kHeight = 664;
constexpr int kPollMs = 5;
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    QMainWindow window;
    window.resize(kWidth, kHeight);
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
