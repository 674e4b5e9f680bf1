// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/style/MnemonicStyle.h"

#include "ui/style/Contrast.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

MnemonicStyle::MnemonicStyle()
{
    qApp->installEventFilter(this);
}

void MnemonicStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // An item view's check boxes are its delegate's to edge, on the view's base.
    const bool edged =
        element == PE_FrameLineEdit || element == PE_IndicatorRadioButton ||
        (element == PE_IndicatorCheckBox && !qobject_cast<const QAbstractItemView*>(widget));
    if (!edged)
        return;
    // A field shows its focus in its edge; a check box or radio button only once keys moved it.
    const bool focused = (option->state & State_HasFocus) &&
                         (option->state & State_KeyboardFocusChange || element == PE_FrameLineEdit);
    const QColor colour = edgeColour(option->palette, focused);
    const QRectF place(option->rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    if (element == PE_IndicatorRadioButton) {
        // Two pixels wide, so that the round edge covers a pixel whole wherever it runs.
        painter->setPen(QPen(colour, 2));
        painter->drawEllipse(place.adjusted(1, 1, -1, -1));
    } else {
        painter->setPen(colour);
        const qreal corner = element == PE_FrameLineEdit ? 2 : 0;
        painter->drawRoundedRect(place.adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);
    }
    painter->restore();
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
