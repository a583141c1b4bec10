// SPDX-License-Identifier: Apache-2.0
// A text shown in a label for a while. Each text gets its own timer; a timer clears the label
// only if no newer text replaced its own, so an older timer never clears a newer message.
#ifndef MAINFRAME_TRANSIENTTEXT_H
#define MAINFRAME_TRANSIENTTEXT_H

#include <QObject>
#include <QString>

#include <functional>

class QLabel;

namespace rk {

class TransientText : public QObject {
    Q_OBJECT
public:
    explicit TransientText(QLabel* label, QObject* parent = nullptr);

    // Shows text now and empties the label after ms; then runs onCleared (a repaint, say).
    // Pending timers die with this object.
    void show(const QString& text, int ms, std::function<void()> onCleared = nullptr);

private:
    QLabel* label = nullptr;
    quint64 serial = 0;
};

} // namespace rk

#endif // MAINFRAME_TRANSIENTTEXT_H
