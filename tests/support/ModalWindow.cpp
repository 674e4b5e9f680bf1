// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModalWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>

bool whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& inspect,
                int timeoutMs)
{
    open();
    if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, timeoutMs))
        return false;
    QPointer<QWidget> window = QApplication::activeModalWidget();
    inspect(window);
    if (window && window->isVisible())
        window->close();
    return true;
}

BlockWatch::BlockWatch(QWidget* window)
    : QObject(window)
{
    window->installEventFilter(this);
}

bool BlockWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowBlocked)
        m_blocked = true;
    else if (event->type() == QEvent::WindowUnblocked)
        m_blocked = false;
    return QObject::eventFilter(watched, event);
}
