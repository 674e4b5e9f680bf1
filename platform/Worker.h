// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

#include <atomic>
// Qt 6.4's moc cannot parse the concepts in this header, and needs nothing of it.
#ifndef Q_MOC_RUN
#include <coroutine>
#endif
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// Threads for the steps that may block on the file system: listing a folder, writing the log,
// opening a sound, starting a command, reading the log for the viewer. A job runs on a thread
// that is free, or on a new one when none is, so a job that never returns (a hung share) keeps
// only its own thread and never holds up another. Threads without work wait without waking.
//
// A job touches nothing of the windows: it takes copies of what it needs and gives back a result.
// The result, or what the job threw, comes back on this object's thread from the event loop, at
// `co_await worker.run(job)` in a Task.
class Worker : public QObject
{
public:
    explicit Worker(QObject* parent = nullptr);
    // Jobs still running end on their threads, and their results go nowhere.
    ~Worker() override;

    // Runs job on a thread of the pool, then done on this object's thread, unless this object is
    // gone by then.
    void post(std::function<void()> job, std::function<void()> done);

    template <typename Job>
    class Run;
    // The job, started at once; awaiting it gives its result.
    template <typename Job>
    Run<Job> run(Job job);

    // Whether a job of any worker is running at this moment.
    static bool anyJobRunning();

private:
    struct Pool;
    std::shared_ptr<Pool> m_pool;
};

// Jobs that run on a worker one at a time, in the order they were asked for: the writes of one
// file, say. A job whose awaiter has gone before its turn came is left out. The worker outlives
// its lanes.
class Lane
{
public:
    explicit Lane(Worker& worker);

    template <typename Job>
    Worker::Run<Job> run(Job job);

private:
    struct State;
    std::shared_ptr<State> m_state;
    void post(std::function<void()> job, std::function<void()> done);
};

template <typename Job>
class Worker::Run
{
public:
    using Result = std::invoke_result_t<Job&>;

    using Poster = std::function<void(std::function<void()> job, std::function<void()> done)>;
    Run(const Poster& post, Job job)
        : m_state(std::make_shared<State>())
    {
        post(
            [state = m_state, job = std::move(job)]() mutable {
                if (state->abandoned)
                    return;
                try {
                    if constexpr (std::is_void_v<Result>) {
                        job();
                        state->value.emplace();
                    } else {
                        state->value.emplace(job());
                    }
                } catch (...) {
                    state->error = std::current_exception();
                }
            },
            [state = m_state] {
                state->finished = true;
                if (state->waiting)
                    std::exchange(state->waiting, {}).resume();
            });
    }
    Run(Run&& other) noexcept = default;
    Run& operator=(Run&&) = delete;
    ~Run()
    {
        if (m_state) {
            m_state->abandoned = true;
            m_state->waiting = {};
        }
    }

    bool await_ready() const noexcept { return m_state->finished; }
    void await_suspend(std::coroutine_handle<> waiting) noexcept { m_state->waiting = waiting; }
    Result await_resume()
    {
        if (m_state->error)
            std::rethrow_exception(m_state->error);
        if constexpr (!std::is_void_v<Result>)
            return std::move(*m_state->value);
    }

private:
    using Stored = std::conditional_t<std::is_void_v<Result>, std::monostate, Result>;
    struct State
    {
        // Written by the job's thread before the result is posted, read here after it arrived.
        std::optional<Stored> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiting;
        bool finished = false;
        // Set when nobody waits any more: a job that has not started yet is left out.
        std::atomic<bool> abandoned = false;
    };
    std::shared_ptr<State> m_state;
};

template <typename Job>
Worker::Run<Job> Worker::run(Job job)
{
    return Run<Job>([this](auto work, auto done) { post(std::move(work), std::move(done)); },
                    std::move(job));
}

template <typename Job>
Worker::Run<Job> Lane::run(Job job)
{
    return Worker::Run<Job>(
        [this](auto work, auto done) { post(std::move(work), std::move(done)); }, std::move(job));
}
