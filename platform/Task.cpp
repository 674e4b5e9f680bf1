#include "platform/Task.h"

#include <QCoreApplication>
#include <QMetaObject>

struct Wake::State
{
    std::coroutine_handle<> waiting;
    bool woken = false;
    // Cleared when the Wake goes with its coroutine: a wake on its way then finds nobody.
    bool alive = true;
};

Wake::Wake()
    : m_state(std::make_shared<State>())
{
}

Wake::~Wake()
{
    m_state->alive = false;
}

void Wake::wake()
{
    if (std::exchange(m_state->woken, true) || !m_state->waiting)
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state = m_state] {
            if (state->alive)
                std::exchange(state->waiting, {}).resume();
        },
        Qt::QueuedConnection);
}

bool Wake::await_ready() const noexcept
{
    return m_state->woken;
}

void Wake::await_suspend(std::coroutine_handle<> waiting) noexcept
{
    m_state->waiting = waiting;
}
