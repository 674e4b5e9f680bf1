// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
// Qt 6.4's moc cannot parse the concepts in this header, and needs nothing of it.
#ifndef Q_MOC_RUN
#include <coroutine>
#endif
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// The outcome of a step that ends later (a job on a worker, a folder's search, a wake), and the
// one coroutine that waits for it. The step holds the completion, gives it its value or its
// error (from any thread), then finishes it on the thread that awaits it.
//
// The awaiter goes with the coroutine's frame: a task ended where it waits destroys it. The
// completion is then abandoned, so that a step not yet started can be left out, and an outcome
// that comes later resumes nobody: it is destroyed with the completion, and with it whatever it
// owns (a descriptor, say). Whatever a step's result holds must therefore be released by its
// own destructor.
template <typename T = void>
class Completion
{
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    static std::shared_ptr<Completion> make() { return std::make_shared<Completion>(); }

    // Whether the awaiter has gone; asked from any thread.
    bool abandoned() const { return m_abandoned.load(std::memory_order_acquire); }
    // The same, for whoever holds it, without holding more of the completion than its life.
    static std::shared_ptr<const std::atomic<bool>>
    abandonedFlag(const std::shared_ptr<Completion>& completion)
    {
        return {completion, &completion->m_abandoned};
    }
    bool finished() const { return m_finished; }

    // The outcome, set before finish() from any thread; finish() comes after by way of the
    // awaiting thread's event loop, which orders the two.
    template <typename... Args>
    void setValue(Args&&... args)
    {
        m_value.emplace(std::forward<Args>(args)...);
    }
    void setError(std::exception_ptr error) { m_error = std::move(error); }

    // On the awaiting thread: the coroutine that waits goes on, from in here.
    void finish()
    {
        m_finished = true;
        resume();
    }
    // Marks it finished; the coroutine goes on only at resume(). A waker that may be in the
    // middle of its own work resumes later.
    void markFinished() { m_finished = true; }
    void resume()
    {
        if (m_waiting)
            std::exchange(m_waiting, {}).resume();
    }
    bool isWaitedFor() const { return bool(m_waiting); }

    class Awaiter
    {
    public:
        explicit Awaiter(std::shared_ptr<Completion> completion)
            : m_completion(std::move(completion))
        {
        }
        Awaiter(Awaiter&&) noexcept = default;
        Awaiter& operator=(Awaiter&&) = delete;
        ~Awaiter()
        {
            if (m_completion) {
                m_completion->m_waiting = {};
                m_completion->m_abandoned.store(true, std::memory_order_release);
            }
        }

        bool await_ready() const noexcept { return m_completion->m_finished; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept
        {
            m_completion->m_waiting = waiting;
        }
        T await_resume()
        {
            if (m_completion->m_error)
                std::rethrow_exception(m_completion->m_error);
            if constexpr (!std::is_void_v<T>)
                return std::move(*m_completion->m_value);
        }

    private:
        std::shared_ptr<Completion> m_completion;
    };

private:
    std::optional<Value> m_value;
    std::exception_ptr m_error;
    std::coroutine_handle<> m_waiting;
    bool m_finished = false;
    std::atomic<bool> m_abandoned = false;
};
