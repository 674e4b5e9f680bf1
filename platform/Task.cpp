// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Task.h"

#include <QCoreApplication>
#include <QMetaObject>

Wake::Wake()
    : m_state(Completion<>::make())
{
}

void Wake::wake()
{
    if (m_state->finished())
        return;
    m_state->markFinished();
    if (!m_state->isWaitedFor())
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [state = m_state] { state->resume(); }, Qt::QueuedConnection);
}
