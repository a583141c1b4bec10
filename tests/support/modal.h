// SPDX-License-Identifier: Apache-2.0
// Drivers for modal dialogs and popup menus: exec() blocks the test, so the test schedules an
// action before the blocking call; the action runs once the dialog (or menu) has appeared.
#ifndef TESTS_SUPPORT_MODAL_H
#define TESTS_SUPPORT_MODAL_H

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QtDebug>

#include <functional>
#include <memory>

namespace rktest {

constexpr int kModalPollMs = 10;
constexpr int kModalTimeoutMs = 10000;

// Polls find() from a timer named for cancelPendingModalActions and runs action on what it finds:
// once, or (untilGone) on every poll until the widget has gone. Gives up with a warning after
// timeoutMs when nothing was found.
inline void pollFor(std::function<QWidget*()> find, std::function<void(QWidget*)> action, bool untilGone, int timeoutMs)
{
    auto* timer = new QTimer(qApp);
    timer->setObjectName(QStringLiteral("rktest_modal_poll"));
    timer->setInterval(kModalPollMs);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto found = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, find, action, untilGone, clock, found, timeoutMs]() {
        QWidget* widget = find();
        if (!widget) {
            const bool expired = clock->elapsed() > timeoutMs;
            if (expired && !*found)
                qWarning("rktest: no modal widget or popup appeared within %d ms", timeoutMs);
            if (*found || expired) {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        *found = true;
        if (!untilGone) {
            timer->stop();
            timer->deleteLater();
        }
        action(widget);
    });
    timer->start();
}

// Polls find() until it returns a widget, then runs action on it once. Gives up with a warning
// after timeoutMs. The action may itself open further modal dialogs.
inline void runWhenFound(std::function<QWidget*()> find, std::function<void(QWidget*)> action,
                         int timeoutMs = kModalTimeoutMs)
{
    pollFor(std::move(find), std::move(action), false, timeoutMs);
}

// Like runWhenFound, but runs action on every poll for as long as find() returns a widget and
// ends once it no longer does: for a dialog that may ignore a first answer.
inline void runUntilGone(std::function<QWidget*()> find, std::function<void(QWidget*)> action,
                         int timeoutMs = kModalTimeoutMs)
{
    pollFor(std::move(find), std::move(action), true, timeoutMs);
}

// Drops every action still waiting for its widget, so that a test that failed before its dialog
// appeared leaves nothing behind for the next test (call it from the suite's cleanup()).
inline void cancelPendingModalActions()
{
    for (QTimer* timer : qApp->findChildren<QTimer*>(QStringLiteral("rktest_modal_poll"), Qt::FindDirectChildrenOnly)) {
        timer->stop();
        delete timer;
    }
}

// Runs action on the next visible modal widget of type T (QDialog, QMessageBox, QFileDialog ...).
template <typename T>
void runWhenModalOf(std::function<void(T*)> action, int timeoutMs = kModalTimeoutMs)
{
    runWhenFound(
        []() -> QWidget* {
            QWidget* modal = QApplication::activeModalWidget();
            return modal && modal->isVisible() && qobject_cast<T*>(modal) ? modal : nullptr;
        },
        [action](QWidget* widget) { action(qobject_cast<T*>(widget)); }, timeoutMs);
}

// Runs action on the next visible modal widget of any type.
inline void runWhenModal(std::function<void(QWidget*)> action, int timeoutMs = kModalTimeoutMs)
{
    runWhenModalOf<QWidget>(std::move(action), timeoutMs);
}

// Runs action on the next visible popup (a QMenu run with exec, for instance).
inline void runWhenPopup(std::function<void(QWidget*)> action, int timeoutMs = kModalTimeoutMs)
{
    runWhenFound(
        []() -> QWidget* {
            QWidget* popup = QApplication::activePopupWidget();
            return popup && popup->isVisible() ? popup : nullptr;
        },
        std::move(action), timeoutMs);
}

} // namespace rktest

#endif // TESTS_SUPPORT_MODAL_H
