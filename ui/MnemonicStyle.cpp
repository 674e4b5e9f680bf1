// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/MnemonicStyle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

MnemonicStyle::MnemonicStyle()
{
    qApp->installEventFilter(this);
}

int MnemonicStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    const int base = QProxyStyle::styleHint(hint, option, widget, returnData);
    if (hint != SH_UnderlineShortcut || !base)
        return base;
    // A menu bar holds the focus while it is worked with keys, after Alt alone.
    return m_altHeld || (widget && m_keyboardMenus.contains(const_cast<QWidget*>(widget))) ||
           (qobject_cast<const QMenuBar*>(widget) && widget->hasFocus());
}

bool MnemonicStyle::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        // A shortcut that opens a menu gets no key press, only the override before it.
        m_lastInputFromKeyboard = true;
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt)
            setAltHeld(true);
        break;
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt)
            setAltHeld(false);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        m_lastInputFromKeyboard = false;
        break;
    case QEvent::ApplicationStateChange:
        // Alt+Tab away: the release goes to another program.
        if (QGuiApplication::applicationState() != Qt::ApplicationActive)
            setAltHeld(false);
        break;
    case QEvent::Show:
        if (m_lastInputFromKeyboard && qobject_cast<QMenu*>(watched) &&
            !m_keyboardMenus.contains(watched))
            m_keyboardMenus.append(watched);
        break;
    case QEvent::Hide:
        m_keyboardMenus.removeAll(watched);
        m_keyboardMenus.removeAll(nullptr);
        break;
    default:
        break;
    }
    return false;
}

void MnemonicStyle::setAltHeld(bool held)
{
    if (held == m_altHeld)
        return;
    m_altHeld = held;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->update();
    }
}
