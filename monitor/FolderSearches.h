// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

// Qt 6.4's moc cannot parse the concepts in this header, and needs nothing of it.
#ifndef Q_MOC_RUN
#include <coroutine>
#endif
#include <map>
#include <memory>
#include <vector>

class Worker;

// The searches of the checks. A search asks whether an entry of the folder of a FileName line
// passes the wildcard match against the line's pattern. The searches asked for before the event
// loop next runs (the checks of one tick) go to the worker together, one job for each folder:
// the folder is listed once, and every pattern asked of it is matched in the same pass, which
// ends once each has found its entry. Folders are searched side by side, so one that hangs holds
// up only the checks of that folder.
class FolderSearches : public QObject
{
public:
    explicit FolderSearches(Worker& worker, QObject* parent = nullptr);

    class Search;
    Search anyEntryMatches(const QString& fileName);

    // How many folder listings have been started, for the tests and the benchmarks.
    int listings() const { return m_listings; }

private:
    struct Waiter;
    struct Batch
    {
        QString fileName; // any FileName line of the folder: its enumeration lists the folder
        std::vector<QString> patterns;
        std::vector<std::pair<std::size_t, std::shared_ptr<Waiter>>> waiters;
    };

    void flush();

    Worker& m_worker;
    // The searches asked for since the last flush, by folder.
    std::map<QString, Batch> m_pending;
    bool m_flushPosted = false;
    int m_listings = 0;
};

// Awaiting it gives whether an entry matched. Destroyed before its answer, it drops it.
class FolderSearches::Search
{
public:
    explicit Search(std::shared_ptr<Waiter> waiter);
    Search(Search&&) noexcept = default;
    Search& operator=(Search&&) = delete;
    ~Search();

    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> waiting) noexcept;
    bool await_resume();

private:
    std::shared_ptr<Waiter> m_waiter;
};
