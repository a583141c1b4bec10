// SPDX-License-Identifier: Apache-2.0
#include "mainframe/transienttext.h"

#include <QLabel>
#include <QTimer>

namespace rk {

TransientText::TransientText(QLabel* label_, QObject* parent) : QObject(parent), label(label_) {}

void TransientText::show(const QString& text, int ms, std::function<void()> onCleared)
{
    if (!label)
        return;
    label->setText(text);
    const quint64 shown = ++serial;
    // With this object as context, the callback is dropped if the object is destroyed first.
    QTimer::singleShot(ms, this, [this, shown, onCleared]() {
        if (serial != shown)
            return;
        label->setText(QString());
        if (onCleared)
            onCleared();
    });
}

} // namespace rk
