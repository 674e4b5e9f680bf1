// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Completion.h"

// Qt 6.4's moc cannot parse the concepts in this header, and needs nothing of it.
#ifndef Q_MOC_RUN
#include <coroutine>
#endif
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// A coroutine of the user-interface thread. Calling it runs it at once, up to its first co_await
// of a step that is not done yet; it goes on there, on the same thread, from the event loop, when
// that step is done. What it throws is kept and thrown again where it is awaited, so errors
// still reach one handler boundary.
//
// The task owns the coroutine: destroying a task that still waits ends the coroutine where it
// waits. Its locals are destroyed, the steps it awaits are told so, and nothing after the wait
// runs.
//
// GCC 12 destroys the captures of a lambda made inside a co_await expression twice: make the
// awaited step first (auto step = worker.run([...] {...});), then co_await it.
template <typename T = void>
class Task;

namespace detail {

struct PromiseBase
{
    // The coroutine that awaits this one, or what its owner asked to run once it is done.
    std::coroutine_handle<> continuation;
    std::function<void()> whenDone;
    std::exception_ptr error;
    bool done = false;

    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter
    {
        bool await_ready() noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept
        {
            PromiseBase& promise = handle.promise();
            promise.done = true;
            if (promise.continuation)
                return promise.continuation;
            // The owner may destroy the task in here, so nothing of the coroutine is touched after.
            if (const std::function<void()> done = std::move(promise.whenDone))
                done();
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <typename T>
struct Promise : PromiseBase
{
    std::optional<T> value;

    Task<T> get_return_object() noexcept;
    template <typename U>
    void return_value(U&& result)
    {
        value.emplace(std::forward<U>(result));
    }
    T take()
    {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <>
struct Promise<void> : PromiseBase
{
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take()
    {
        if (error)
            std::rethrow_exception(error);
    }
};

} // namespace detail

template <typename T>
class [[nodiscard]] Task
{
public:
    using promise_type = detail::Promise<T>;

    Task() = default;
    Task(Task&& other) noexcept
        : m_handle(std::exchange(other.m_handle, {}))
    {
    }
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    ~Task() { reset(); }

    // An empty task counts as done.
    bool done() const { return !m_handle || m_handle.promise().done; }
    // What escaped the coroutine, once it is done.
    std::exception_ptr error() const { return m_handle ? m_handle.promise().error : nullptr; }
    // For a task that nobody awaits: runs callback when the coroutine is done, at once if it is.
    void whenDone(std::function<void()> callback)
    {
        if (done())
            callback();
        else
            m_handle.promise().whenDone = std::move(callback);
    }
    // Ends the coroutine where it waits.
    void reset()
    {
        if (m_handle)
            std::exchange(m_handle, {}).destroy();
    }

    bool await_ready() const noexcept { return done(); }
    void await_suspend(std::coroutine_handle<> awaiting) noexcept
    {
        m_handle.promise().continuation = awaiting;
    }
    T await_resume() { return m_handle.promise().take(); }

private:
    friend promise_type;
    using Handle = std::coroutine_handle<promise_type>;
    explicit Task(Handle handle) noexcept
        : m_handle(handle)
    {
    }

    Handle m_handle;
};

namespace detail {
template <typename T>
Task<T> Promise<T>::get_return_object() noexcept
{
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept
{
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
} // namespace detail

// A point where one coroutine waits until wake() is called, from this thread. The coroutine goes
// on at the next pass of the event loop, never inside the caller of wake(), which may be in the
// middle of its own work (a signal of the media system, say). Waking it before it waits lets it
// pass at once; waking it again does nothing. A coroutine ended while it waits is not woken.
class Wake
{
public:
    Wake();
    Wake(const Wake&) = delete;
    Wake& operator=(const Wake&) = delete;

    void wake();

    Completion<>::Awaiter operator co_await() const noexcept
    {
        return Completion<>::Awaiter(m_state);
    }

private:
    std::shared_ptr<Completion<>> m_state;
};
