#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

// The thread on which the blocking part of every check and of WriteLog runs: opening, reading,
// matching and closing a folder's listing, and the log's writes. The user-interface thread waits
// for each job in a loop of its own that goes on painting, answering the window manager and
// stepping the tray while every handler of the tool is held (HandlersHeld): the steps of a check
// keep their order, and nothing of the tool runs while a search is open.
//
// Within one listing span (the checks of one tick, up to a message pass) the walks of the same
// folder share one listing: the names read are kept, and a later walk reads them before it reads
// on in the folder. Only the most recent folder is kept; the span's end lets it go.
class ListingWorker
{
public:
    ListingWorker();
    // A job that never returns (a hung share) leaves its thread behind; the program is ending.
    ~ListingWorker();
    ListingWorker(const ListingWorker&) = delete;
    ListingWorker& operator=(const ListingWorker&) = delete;

    // Runs job on the worker thread and returns once it has ended; what it throws is thrown here.
    void run(const std::function<void()>& job);

    // In a job: the names of the enumeration over fileName, in order, until visit returns false.
    // span is the listing span the walk belongs to (0: none, the folder is read afresh).
    void walk(const QString& fileName, std::uint64_t span,
              const std::function<bool(std::string_view)>& visit);

    // Whether an entry of the enumeration over fileName passes the wildcard match against the
    // line's pattern, searched in a job of the current listing span.
    bool anyEntryMatches(const QString& fileName);

private:
    struct State;
    std::shared_ptr<State> m_state;
    int m_spanEndId = 0;
};
