// SPDX-License-Identifier: Apache-2.0
// Entry point of benchmark programs that need widgets: a QApplication around rkbench::runAll.
#ifndef BENCH_SUPPORT_APP_H
#define BENCH_SUPPORT_APP_H

#include "support/pairbench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>

namespace rkbench {

// Shows a widget and runs the event loop until its window is exposed, so that repaint() draws.
inline void showExposed(QWidget* widget)
{
    constexpr int kExposeTimeoutMs = 5000;
    widget->show();
    QElapsedTimer waited;
    waited.start();
    while (!(widget->windowHandle() && widget->windowHandle()->isExposed()) && waited.elapsed() < kExposeTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

// Creates the application, lets registerAll register the pairs, runs and reports them. What
// registerAll returns holds the widgets the pairs use; it is destroyed while the application
// still exists.
inline int runWithApplication(int argc, char** argv, const std::function<std::shared_ptr<void>()>& registerAll)
{
    QApplication app(argc, argv);
    std::shared_ptr<void> widgets = registerAll();
    const int status = runAll(argc, argv);
    widgets.reset();
    return status;
}

} // namespace rkbench

#endif // BENCH_SUPPORT_APP_H
