// Child widgets of a form by object name, and clicks on its buttons.
#ifndef RK_WIDGETS_H
#define RK_WIDGETS_H

#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QtDebug>

namespace rktest {

// A child widget of a form by its object name; null (with a warning naming it) when missing or
// of another type.
template <typename T>
T* child(QWidget* parent, const char* name)
{
    T* widget = parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (parent && !widget)
        qWarning("rktest: no %s named %s", T::staticMetaObject.className(), name);
    return widget;
}

// Clicks a push button of a form by its object name, if it exists.
inline void clickButton(QWidget* parent, const char* name)
{
    if (QPushButton* button = child<QPushButton>(parent, name))
        QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace rktest

#endif // RK_WIDGETS_H
