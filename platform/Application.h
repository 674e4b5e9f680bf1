#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QObject;

// The application title: names the tool, captions every error report, names the settings file
// and is the fallback name of the event log.
inline const QString ApplicationTitle = QStringLiteral("Quillstead");

// Handles the window and timer messages already queued, without waiting for new ones. Anything
// of the tool may run in it, so a listing span open before it is over: a new one follows.
void processPendingMessages();

// While the user-interface thread waits for a search running on the worker thread, no handler of
// the tool runs: painting, the window manager and the tray go on, but a handler asked to run then
// is held, and runs at the next message pass, in the order asked. The wait holds them for as long
// as a HandlersHeld lives.
class HandlersHeld
{
public:
    HandlersHeld();
    ~HandlersHeld();
    HandlersHeld(const HandlersHeld&) = delete;
    HandlersHeld& operator=(const HandlersHeld&) = delete;
};

bool handlersHeld();
// Queues handler for the next message pass; with a context, it is dropped if the context is gone.
void holdHandler(std::function<void()> handler, QObject* context = nullptr);

// Ends the program: the event loop ends as usual. While a search holds the user-interface
// thread, which a hung share may never give back, the process ends at once: every setting is
// written when it is made, so only the output streams need flushing. Its descriptors are closed
// first: the display and the session bus see it go even while the kernel still waits on the
// share for the stuck thread.
void endProgram(int code);

// The checks of one tick may share a folder's listing as long as nothing else of the tool runs
// between them. Each tick opens a span, and the end of the tick closes it; a message pass starts
// a new one.
// currentListingSpan() is 0 while no span is open.
class ListingSpan
{
public:
    ListingSpan();
    ~ListingSpan();
    ListingSpan(const ListingSpan&) = delete;
    ListingSpan& operator=(const ListingSpan&) = delete;
};

std::uint64_t currentListingSpan();
// Called whenever a span closes, to let go of what the span kept; the returned id removes it.
int onListingSpanEnd(std::function<void()> callback);
void removeListingSpanEnd(int id);

// While the caller runs inside processPendingMessages with no event loop (a modal window) started
// since: the depth of event loops at which that pass runs. Otherwise -1.
int messagePassLevel();
