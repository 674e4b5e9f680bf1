#include "monitor/ListingWorker.h"

#include "monitor/EventEnumeration.h"
#include "monitor/Wildcard.h"
#include "platform/Application.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

struct ListingWorker::State
{
    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> job;
    bool busy = false;
    bool quit = false;
    std::exception_ptr error;
    QAbstractEventDispatcher* waiter = nullptr;

    // The listing kept for the span; touched only by the job, or by the waiting thread while no
    // job runs.
    std::uint64_t span = 0;
    QString folder;
    std::unique_ptr<EventEnumeration> search;
    // The names read so far, each after its length in two bytes.
    std::string names;

    void release()
    {
        span = 0;
        folder.clear();
        search.reset();
        std::string().swap(names);
    }

    void serve()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return job || quit; });
            if (!job)
                return;
            const std::function<void()> current = std::move(job);
            job = nullptr;
            lock.unlock();
            std::exception_ptr thrown;
            try {
                current();
            } catch (...) {
                thrown = std::current_exception();
            }
            lock.lock();
            error = thrown;
            busy = false;
            changed.notify_all();
            if (waiter)
                waiter->wakeUp();
        }
    }
};

namespace {
QString folderOf(const QString& fileName)
{
    return fileName.left(fileName.lastIndexOf(u'/') + 1);
}
} // namespace

ListingWorker::ListingWorker()
    : m_state(std::make_shared<State>())
{
    std::thread([state = m_state] { state->serve(); }).detach();
    m_spanEndId = onListingSpanEnd([state = m_state] {
        const std::lock_guard lock(state->mutex);
        if (!state->busy)
            state->release();
    });
}

ListingWorker::~ListingWorker()
{
    removeListingSpanEnd(m_spanEndId);
    const std::lock_guard lock(m_state->mutex);
    m_state->quit = true;
    m_state->changed.notify_all();
}

void ListingWorker::run(const std::function<void()>& job)
{
    State& state = *m_state;
    QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher();
    {
        const std::lock_guard lock(state.mutex);
        state.job = job;
        state.busy = true;
        state.error = nullptr;
        state.waiter = dispatcher;
        state.changed.notify_all();
    }
    {
        const HandlersHeld held;
        const auto isBusy = [&state] {
            const std::lock_guard lock(state.mutex);
            return state.busy;
        };
        if (dispatcher) {
            while (isBusy())
                QCoreApplication::processEvents(QEventLoop::AllEvents |
                                                QEventLoop::WaitForMoreEvents);
        } else {
            std::unique_lock lock(state.mutex);
            state.changed.wait(lock, [&state] { return !state.busy; });
        }
    }
    std::exception_ptr error;
    {
        const std::lock_guard lock(state.mutex);
        error = std::exchange(state.error, nullptr);
    }
    if (error)
        std::rethrow_exception(error);
}

void ListingWorker::walk(const QString& fileName, std::uint64_t span,
                         const std::function<bool(std::string_view)>& visit)
{
    if (span == 0) {
        for (EventEnumeration search(fileName); search.hasEntry(); search.advance()) {
            if (!visit(search.name()))
                return;
        }
        return;
    }
    State& state = *m_state;
    const QString folder = folderOf(fileName);
    if (state.span != span || state.folder != folder) {
        state.release();
        state.span = span;
        state.folder = folder;
        state.search = std::make_unique<EventEnumeration>(fileName);
    }
    const char* names = state.names.data();
    for (std::size_t at = 0; at < state.names.size();) {
        const std::size_t length = std::size_t(static_cast<unsigned char>(names[at])) << 8 |
                                   static_cast<unsigned char>(names[at + 1]);
        at += 2 + length;
        if (!visit(std::string_view(names + at - length, length)))
            return;
    }
    while (state.search && state.search->hasEntry()) {
        // A name holds at most 255 bytes on Linux; two bytes of length leave room to spare.
        const std::string_view name = state.search->name().substr(0, 0xffff);
        state.names += char(name.size() >> 8);
        state.names += char(name.size() & 0xff);
        state.names += name;
        state.search->advance();
        if (!visit(std::string_view(state.names.data() + state.names.size() - name.size(),
                                    name.size())))
            return;
    }
    // Every name is read: the folder is closed, its names stay for the span.
    state.search.reset();
}

bool ListingWorker::anyEntryMatches(const QString& fileName)
{
    const WildcardPattern pattern(patternOf(fileName));
    const std::uint64_t span = currentListingSpan();
    bool found = false;
    run([&] {
        walk(fileName, span, [&](std::string_view name) {
            found = pattern.matches(name);
            return !found;
        });
    });
    return found;
}
