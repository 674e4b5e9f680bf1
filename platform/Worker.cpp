// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Worker.h"

#include <QMetaObject>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include <pthread.h>

namespace {
std::atomic<int> g_running = 0;
} // namespace

struct Worker::Pool : std::enable_shared_from_this<Pool>
{
    struct Item
    {
        std::function<void()> job;
        std::function<void()> done;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Item> queue;
    // Threads waiting for a job, and how many of them have been woken to take one.
    int waiting = 0;
    int woken = 0;
    bool quit = false;
    // Where results go; null once the worker is gone.
    QObject* receiver = nullptr;

    // Which thread takes the first queued job: a waiting one if there is one, else a new one.
    // Decided with the lock held, done once it is let go, so the thread woken does not at once
    // wait for the lock.
    enum class Call
    {
        Waiting,
        New
    };
    Call claimThread()
    {
        if (waiting > woken) {
            ++woken;
            return Call::Waiting;
        }
        return Call::New;
    }
    void call(Call call)
    {
        if (call == Call::Waiting) {
            wake.notify_one();
            return;
        }
        try {
            std::thread([pool = shared_from_this()] { pool->serve(); }).detach();
        } catch (const std::system_error&) {
            // No thread to be had now: the job waits until a running one comes free.
        }
    }

    void serve()
    {
        pthread_setname_np(pthread_self(), "quillstead-io");
        std::unique_lock lock(mutex);
        for (;;) {
            while (queue.empty() && !quit) {
                ++waiting;
                wake.wait(lock);
                --waiting;
                if (woken > 0)
                    --woken;
            }
            if (quit)
                return;
            Item item = std::move(queue.front());
            queue.pop_front();
            // A job still queued never waits behind this one, which may never return.
            const std::optional<Call> next =
                queue.empty() ? std::nullopt : std::optional<Call>(claimThread());
            ++g_running;
            lock.unlock();
            if (next)
                call(*next);
            item.job();
            // What the job holds goes here, not under the lock.
            item.job = nullptr;
            --g_running;
            lock.lock();
            if (receiver)
                QMetaObject::invokeMethod(receiver, std::move(item.done), Qt::QueuedConnection);
        }
    }
};

Worker::Worker(QObject* parent)
    : QObject(parent)
    , m_pool(std::make_shared<Pool>())
{
    m_pool->receiver = this;
}

Worker::~Worker()
{
    const std::lock_guard lock(m_pool->mutex);
    m_pool->receiver = nullptr;
    m_pool->quit = true;
    m_pool->queue.clear();
    m_pool->wake.notify_all();
}

void Worker::post(std::function<void()> job, std::function<void()> done)
{
    std::optional<Pool::Call> call;
    {
        const std::lock_guard lock(m_pool->mutex);
        m_pool->queue.push_back({std::move(job), std::move(done)});
        if (m_pool->queue.size() == 1)
            call = m_pool->claimThread();
    }
    if (call)
        m_pool->call(*call);
}

bool Worker::anyJobRunning()
{
    return g_running > 0;
}

struct Lane::State : std::enable_shared_from_this<State>
{
    explicit State(Worker& worker)
        : worker(worker)
    {
    }
    Worker& worker;
    bool busy = false;
    std::deque<std::pair<std::function<void()>, std::function<void()>>> queued;

    void start(std::function<void()> job, std::function<void()> done)
    {
        busy = true;
        worker.post(std::move(job), [self = shared_from_this(), done = std::move(done)] {
            self->busy = false;
            done();
            if (!self->busy && !self->queued.empty()) {
                auto [next, nextDone] = std::move(self->queued.front());
                self->queued.pop_front();
                self->start(std::move(next), std::move(nextDone));
            }
        });
    }
};

Lane::Lane(Worker& worker)
    : m_state(std::make_shared<State>(worker))
{
}

void Lane::post(std::function<void()> job, std::function<void()> done)
{
    if (m_state->busy)
        m_state->queued.emplace_back(std::move(job), std::move(done));
    else
        m_state->start(std::move(job), std::move(done));
}
