// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Worker.h"

#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <pthread.h>

namespace {
// Jobs posted and not ended yet, of every worker.
std::atomic<int> g_jobs = 0;

// The jobs kept for the end, and the wait for them.
std::mutex g_keptMutex;
std::condition_variable g_keptEnded;
int g_kept = 0;
std::atomic<bool> g_stop = false;

void keptEnded()
{
    {
        const std::lock_guard lock(g_keptMutex);
        --g_kept;
    }
    g_keptEnded.notify_all();
}
} // namespace

struct Worker::Pool : std::enable_shared_from_this<Pool>
{
    struct Item
    {
        Job job;
        std::shared_ptr<Lane::State> lane;
        // Run at the end even when its awaiter goes.
        bool kept = false;
        // Decided with the lock held as a thread takes it.
        bool wanted = false;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Item> queue;
    // Threads waiting for a job, and how many of them have been woken to take one.
    int waiting = 0;
    int woken = 0;
    std::atomic<bool> quit = false;
    std::atomic<bool> ending = false;
    // Where results go; null once the worker is gone.
    QObject* receiver = nullptr;
    // The lanes whose jobs are finished at the end.
    std::vector<std::weak_ptr<Lane::State>> finishingLanes;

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

    // With the lock held: queues an item for the next free thread; the thread to call, if any.
    std::optional<Call> enqueue(Item item)
    {
        queue.push_back(std::move(item));
        return queue.size() == 1 ? std::optional<Call>(claimThread()) : std::nullopt;
    }

    void serve();
    void take(Item& item);
    void runItem(Item& item);
    std::optional<Item> nextOfLane(const Item& ended);
};

struct Lane::State
{
    bool finishAtExit = false;
    // Set while one of its jobs is queued on the pool or running; the others wait here.
    bool busy = false;
    // Set while a job of this lane runs, and while it runs for the end to wait for.
    bool running = false;
    bool runningCounted = false;
    std::deque<Worker::Pool::Item> queued;
};

namespace {
bool isAbandoned(const Worker::Job& job)
{
    return job.abandoned && job.abandoned->load(std::memory_order_acquire);
}
} // namespace

void Worker::Pool::serve()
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
        std::optional<Item> item = std::move(queue.front());
        queue.pop_front();
        take(*item);
        // A job still queued never waits behind this one, which may never return.
        const std::optional<Call> next =
            queue.empty() ? std::nullopt : std::optional<Call>(claimThread());
        lock.unlock();
        if (next)
            call(*next);
        // A lane's jobs follow one another on this thread.
        while (item) {
            runItem(*item);
            item = nextOfLane(*item);
        }
        lock.lock();
    }
}

// With the lock held, as a thread takes the item: whether it runs is settled here, so that the
// end, which takes the same lock, waits for every job of a finishing lane that has been taken.
void Worker::Pool::take(Item& item)
{
    item.wanted = !quit && (item.kept || (!ending && !isAbandoned(item.job)));
    if (item.lane)
        item.lane->running = item.wanted;
}

// Without the lock: what a job holds, and what its result holds, goes on this thread.
void Worker::Pool::runItem(Item& item)
{
    if (item.wanted) {
        item.job.work();
        item.job.work = nullptr;
        const std::lock_guard lock(mutex);
        if (receiver && item.job.done)
            QMetaObject::invokeMethod(receiver, std::move(item.job.done), Qt::QueuedConnection);
    }
    item.job = {};
    --g_jobs;
    if (item.kept)
        keptEnded();
}

// The lane's next job, to run on this thread; none, and the lane free again, when none waits.
std::optional<Worker::Pool::Item> Worker::Pool::nextOfLane(const Item& ended)
{
    if (!ended.lane)
        return std::nullopt;
    Lane::State& lane = *ended.lane;
    const std::lock_guard lock(mutex);
    lane.running = false;
    if (std::exchange(lane.runningCounted, false))
        keptEnded();
    if (lane.queued.empty()) {
        lane.busy = false;
        return std::nullopt;
    }
    Item next = std::move(lane.queued.front());
    lane.queued.pop_front();
    take(next);
    return next;
}

Worker::Worker(QObject* parent)
    : QObject(parent)
    , m_pool(std::make_shared<Pool>())
{
    m_pool->receiver = this;
}

Worker::~Worker()
{
    std::deque<Pool::Item> dropped;
    {
        const std::lock_guard lock(m_pool->mutex);
        m_pool->receiver = nullptr;
        m_pool->quit = true;
        dropped.swap(m_pool->queue);
        // The jobs waiting behind a lane's first one, which no thread will take now.
        for (std::size_t i = 0, heads = dropped.size(); i < heads; ++i) {
            if (const std::shared_ptr<Lane::State> lane = dropped[i].lane) {
                std::move(lane->queued.begin(), lane->queued.end(), std::back_inserter(dropped));
                lane->queued.clear();
            }
        }
        m_pool->wake.notify_all();
    }
    g_jobs -= int(dropped.size());
}

void Worker::post(Job job)
{
    ++g_jobs;
    std::optional<Pool::Call> call;
    {
        const std::lock_guard lock(m_pool->mutex);
        if (m_pool->ending || m_pool->quit) {
            --g_jobs;
            return;
        }
        call = m_pool->enqueue({std::move(job), nullptr});
    }
    if (call)
        m_pool->call(*call);
}

void Worker::beginEnding()
{
    const std::lock_guard lock(m_pool->mutex);
    m_pool->ending = true;
    int kept = 0;
    const auto keep = [&kept](Pool::Item& item) {
        if (!isAbandoned(item.job)) {
            item.kept = true;
            ++kept;
        }
    };
    for (Pool::Item& item : m_pool->queue) {
        if (item.lane && item.lane->finishAtExit)
            keep(item);
    }
    for (const std::weak_ptr<Lane::State>& weak : m_pool->finishingLanes) {
        const std::shared_ptr<Lane::State> lane = weak.lock();
        if (!lane)
            continue;
        for (Pool::Item& item : lane->queued)
            keep(item);
        if (lane->running) {
            lane->runningCounted = true;
            ++kept;
        }
    }
    const std::lock_guard keptLock(g_keptMutex);
    g_kept += kept;
}

bool Worker::finishKeptJobs(std::chrono::milliseconds patience, std::chrono::milliseconds grace)
{
    std::unique_lock lock(g_keptMutex);
    if (g_keptEnded.wait_for(lock, patience, [] { return g_kept == 0; }))
        return true;
    g_stop = true;
    return g_keptEnded.wait_for(lock, grace, [] { return g_kept == 0; });
}

bool Worker::stopRequested()
{
    return g_stop;
}

bool Worker::anyJobLeft()
{
    return g_jobs > 0;
}

Lane::Lane(Worker& worker, AtExit atExit)
    : m_worker(worker)
    , m_state(std::make_shared<State>())
{
    m_state->finishAtExit = atExit == AtExit::Finish;
    if (m_state->finishAtExit) {
        const std::lock_guard lock(worker.m_pool->mutex);
        std::erase_if(worker.m_pool->finishingLanes,
                      [](const std::weak_ptr<State>& lane) { return lane.expired(); });
        worker.m_pool->finishingLanes.push_back(m_state);
    }
}

void Lane::post(Worker::Job job)
{
    Worker::Pool& pool = *m_worker.m_pool;
    ++g_jobs;
    std::optional<Worker::Pool::Call> call;
    // Jobs nobody waits for any more go, here but outside the lock.
    std::deque<Worker::Pool::Item> dropped;
    std::deque<Worker::Pool::Item> waiting;
    {
        const std::lock_guard lock(pool.mutex);
        if (pool.ending || pool.quit) {
            --g_jobs;
            return;
        }
        Worker::Pool::Item item{std::move(job), m_state};
        if (m_state->busy) {
            // Behind a job that hangs, the jobs of checks ended meanwhile would pile up.
            waiting.swap(m_state->queued);
            for (Worker::Pool::Item& queued : waiting)
                (isAbandoned(queued.job) ? dropped : m_state->queued).push_back(std::move(queued));
            m_state->queued.push_back(std::move(item));
        } else {
            m_state->busy = true;
            call = pool.enqueue(std::move(item));
        }
    }
    g_jobs -= int(dropped.size());
    if (call)
        pool.call(*call);
}
