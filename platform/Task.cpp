// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Task.h"

#include <QCoreApplication>
#include <QMetaObject>

struct Wake::State
{
    std::coroutine_handle<> waiting;
    bool woken = false;
};

Wake::Wake()
    : m_state(std::make_shared<State>())
{
}

void Wake::wake()
{
    if (std::exchange(m_state->woken, true) || !m_state->waiting)
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state = m_state] {
            if (state->waiting)
                std::exchange(state->waiting, {}).resume();
        },
        Qt::QueuedConnection);
}

// Goes with the coroutine's frame: a wake on its way then finds nobody waiting.
Wake::Awaiter::~Awaiter()
{
    if (m_state)
        m_state->waiting = {};
}

bool Wake::Awaiter::await_ready() const noexcept
{
    return m_state->woken;
}

void Wake::Awaiter::await_suspend(std::coroutine_handle<> waiting) noexcept
{
    m_state->waiting = waiting;
}
