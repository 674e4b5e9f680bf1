#include "platform/Application.h"

#include "platform/ErrorReport.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopedValueRollback>
#include <QThread>

#include <cstdio>
#include <map>
#include <vector>

#include <unistd.h>

namespace {
// The event-loop depth of the innermost message pass in progress on the GUI thread, or -1.
int passLevel = -1;

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

int g_heldDepth = 0;
struct Held
{
    std::function<void()> handler;
    QPointer<QObject> context;
    bool hasContext;
};
std::vector<Held> g_held;

std::uint64_t g_spanCount = 0;
std::uint64_t g_span = 0;
int g_nextSpanEndId = 0;
std::map<int, std::function<void()>> g_spanEnd;

void endSpan()
{
    if (g_span == 0)
        return;
    g_span = 0;
    // A copy: a callback may remove itself.
    const auto callbacks = g_spanEnd;
    for (const auto& [id, callback] : callbacks)
        callback();
}
} // namespace

void processPendingMessages()
{
    const QScopedValueRollback mark(passLevel, loopLevel());
    // The checks after the pass share a listing again, but none taken before it.
    const bool inSpan = g_span != 0;
    endSpan();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (inSpan) {
        endSpan();
        g_span = ++g_spanCount;
    }
}

HandlersHeld::HandlersHeld()
{
    ++g_heldDepth;
}

HandlersHeld::~HandlersHeld()
{
    if (--g_heldDepth > 0)
        return;
    // Posted in order, so they run in order at the next pass, each behind the events that were
    // already queued when it was asked for.
    for (Held& held : std::exchange(g_held, {})) {
        if (held.hasContext && !held.context)
            continue;
        QObject* context = held.hasContext ? held.context.data() : QCoreApplication::instance();
        QMetaObject::invokeMethod(
            context,
            [handler = std::move(held.handler), context = held.context,
             hasContext = held.hasContext] {
                // Another search may hold the handlers by the time this runs.
                if (handlersHeld())
                    holdHandler(handler, hasContext ? context.data() : nullptr);
                else
                    catchAndReport(handler);
            },
            Qt::QueuedConnection);
    }
}

bool handlersHeld()
{
    return g_heldDepth > 0;
}

void holdHandler(std::function<void()> handler, QObject* context)
{
    g_held.push_back(Held{std::move(handler), context, context != nullptr});
}

void endProgram(int code)
{
    if (handlersHeld()) {
        std::fflush(nullptr);
        // The thread stuck in the share keeps the descriptors open until the share answers, and
        // a FUSE share may never; closed here, the windows and the tray icon go at once.
        ::close_range(3, ~0U, 0);
        ::_exit(code);
    }
    QCoreApplication::exit(code);
}

ListingSpan::ListingSpan()
{
    endSpan();
    g_span = ++g_spanCount;
}

ListingSpan::~ListingSpan()
{
    endSpan();
}

std::uint64_t currentListingSpan()
{
    return g_span;
}

int onListingSpanEnd(std::function<void()> callback)
{
    g_spanEnd.emplace(++g_nextSpanEndId, std::move(callback));
    return g_nextSpanEndId;
}

void removeListingSpanEnd(int id)
{
    g_spanEnd.erase(id);
}

int messagePassLevel()
{
    return passLevel >= 0 && passLevel == loopLevel() ? passLevel : -1;
}
