// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Completion.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// Threads for the steps that may block on the file system: listing a folder, writing the log,
// opening a sound, starting a command, reading the log for the viewer. A job runs on a thread
// that is free, or on a new one when none is, so a job that never returns (a hung share) keeps
// only its own thread and never holds up another. Threads without work wait without waking.
// What bounds the threads is the callers' part: each thing that may hang (a folder, a log file,
// a sound file, a program) is asked of at most once at a time, through a Lane or a batch.
//
// A job touches nothing of the windows: it takes copies of what it needs and gives back a result.
// The result, or what the job threw, comes back on this object's thread from the event loop,
// where a Task awaits it. GCC 12 destroys the captures of a lambda made inside a co_await
// expression twice, so the step is made first and awaited after:
//
//     auto reading = worker.run([name] { return readSound(name); });
//     SoundFile sound = co_await reading;
//
// A result whose awaiter has gone is released on a worker thread, where a close() that hangs in
// a share holds up nothing else.
class Worker : public QObject
{
public:
    explicit Worker(QObject* parent = nullptr);
    // Jobs still running end on their threads, and their results go nowhere.
    ~Worker() override;

    struct Job
    {
        // Runs on a thread of the pool.
        std::function<void()> work{};
        // Runs on this object's thread once work has run, unless this object is gone by then.
        std::function<void()> done{};
        // Set once nobody waits for the job any more: a job not started by then is left out,
        // done and all. None: the job always runs.
        std::shared_ptr<const std::atomic<bool>> abandoned{};
    };
    void post(Job job);

    template <typename Work>
    using Run = typename Completion<std::invoke_result_t<Work&>>::Awaiter;
    // The job, started at once; awaiting it gives its result or throws what it threw.
    template <typename Work>
    Run<Work> run(Work work);

    // Exit: from now on no job starts but those that a lane kept for the end (AtExit::Finish)
    // had been asked for and are still awaited; dropping their awaiters no longer leaves them
    // out. Call it before the tasks that await them are ended.
    void beginEnding();
    // Waits until the kept jobs have ended, at most patience; past it, asks them to stop
    // (stopRequested) and waits at most grace more. Whether they all ended.
    static bool finishKeptJobs(std::chrono::milliseconds patience, std::chrono::milliseconds grace);
    // Whether a kept job should stop at its next safe point: the end cannot wait any longer.
    static bool stopRequested();

    // Whether a job of any worker has been posted and has not ended yet.
    static bool anyJobLeft();

private:
    friend class Lane;
    struct Pool;
    std::shared_ptr<Pool> m_pool;

    template <typename Work>
    Job jobOf(Work work, const std::shared_ptr<Completion<std::invoke_result_t<Work&>>>& outcome);
};

// Jobs that run on a worker one at a time, in the order they were asked for: the writes of one
// file, say. Each starts once the one before has ended, on the thread that ran it. A job whose
// awaiter has gone before its turn came is left out.
class Lane
{
public:
    enum class AtExit
    {
        // The jobs not started yet are dropped at Exit.
        Drop,
        // The jobs asked for and still awaited when Exit begins are run to their end first (the
        // log lines of firings already decided).
        Finish
    };
    explicit Lane(Worker& worker, AtExit atExit = AtExit::Drop);

    void post(Worker::Job job);
    template <typename Work>
    Worker::Run<Work> run(Work work);

private:
    friend class Worker;
    struct State;
    Worker& m_worker;
    std::shared_ptr<State> m_state;
};

template <typename Work>
Worker::Job Worker::jobOf(Work work,
                          const std::shared_ptr<Completion<std::invoke_result_t<Work&>>>& outcome)
{
    using Result = std::invoke_result_t<Work&>;
    return {.work =
                [outcome, work = std::move(work)]() mutable {
                    try {
                        if constexpr (std::is_void_v<Result>) {
                            work();
                            outcome->setValue();
                        } else {
                            outcome->setValue(work());
                        }
                    } catch (...) {
                        outcome->setError(std::current_exception());
                    }
                },
            .done =
                [this, outcome]() mutable {
                    if (!outcome->abandoned()) {
                        outcome->finish();
                        return;
                    }
                    // Its last owner is then the job's thread.
                    post({.work = [dropped = std::move(outcome)]() mutable { dropped.reset(); }});
                },
            .abandoned = Completion<std::invoke_result_t<Work&>>::abandonedFlag(outcome)};
}

template <typename Work>
Worker::Run<Work> Worker::run(Work work)
{
    auto outcome = Completion<std::invoke_result_t<Work&>>::make();
    post(jobOf(std::move(work), outcome));
    return Run<Work>(std::move(outcome));
}

template <typename Work>
Worker::Run<Work> Lane::run(Work work)
{
    auto outcome = Completion<std::invoke_result_t<Work&>>::make();
    post(m_worker.jobOf(std::move(work), outcome));
    return Worker::Run<Work>(std::move(outcome));
}
