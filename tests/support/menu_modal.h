#pragma once

// Drivers for windows that run their own event loop: a popup menu opened by QMenu::exec and
// a modal dialog opened by exec(). Each polls from a timer while the code under test blocks,
// acts once the window appears, and stops when it goes out of scope.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace uidrivers {

// Waits for a popup menu; records its actions' object names and texts, then triggers the action
// of the given object name (closes the menu without a choice when the name is empty or absent).
class PopupDriver {
public:
    explicit PopupDriver(const QString& choose = QString()) : m_choose(choose)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(kPollMs);
    }
    ~PopupDriver() { m_timer.stop(); }

    bool seen = false;
    QStringList names;
    QStringList texts;

private:
    static constexpr int kPollMs = 10;
    void poll()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || seen)
            return;
        seen = true;
        m_timer.stop();
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            names << a->objectName();
            texts << a->text();
            if (!m_choose.isEmpty() && a->objectName() == m_choose)
                chosen = a;
        }
        if (chosen) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    }

    QString m_choose;
    QTimer m_timer;
};

// Waits for a modal widget (optionally of a given class) and calls act with it. With
// repeat, act is called again on every poll while such a widget stays open (for dialogs that
// may ignore a first attempt, such as a file dialog still reading its folder).
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(QWidget*)> act, const char* className = nullptr, bool repeat = false)
        : m_act(std::move(act)), m_className(className), m_repeat(repeat)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(kPollMs);
    }
    ~ModalDriver() { m_timer.stop(); }

    bool seen = false;

private:
    static constexpr int kPollMs = 10;
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || (seen && !m_repeat) || !modal->isVisible())
            return;
        if (m_className && !modal->inherits(m_className))
            return;
        seen = true;
        if (!m_repeat)
            m_timer.stop();
        m_act(modal);
    }

    std::function<void(QWidget*)> m_act;
    const char* m_className;
    bool m_repeat;
    QTimer m_timer;
};

} // namespace uidrivers
