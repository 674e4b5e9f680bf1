// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include "platform/Completion.h"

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
//
// A folder is listed once at a time: the searches asked for while its listing runs wait for its
// end and then go together in the next one, so that each answer is as fresh as its question and
// a folder that never answers costs one thread, however often it is asked.
class FolderSearches : public QObject
{
public:
    explicit FolderSearches(Worker& worker, QObject* parent = nullptr);

    // Whether an entry matched, and the system's error (errno) that stopped the listing before
    // its end, 0 when none did: a folder that cannot be read matches nothing, as a missing one
    // does, and the error tells the two apart.
    struct Answer
    {
        bool matched = false;
        int error = 0;
    };
    // Awaiting it gives the answer. Destroyed before its answer, it drops it; a listing that no
    // search waits for any more is not started.
    using Search = Completion<Answer>::Awaiter;
    Search anyEntryMatches(const QString& fileName);

    // How many folder listings have been started, for the tests and the benchmarks.
    int listings() const { return m_listings; }

private:
    struct Asked
    {
        QString pattern;
        std::shared_ptr<Completion<Answer>> answer;
    };
    struct Folder
    {
        QString fileName; // any FileName line of the folder: its enumeration lists the folder
        bool listing = false;
        // Asked for since its listing started, or since the last flush.
        std::vector<Asked> next;
    };

    struct Listing;
    void flush();
    void postFlush();
    void list(const QString& folder, Folder& state);
    void answer(const QString& folder, const Listing& listing);

    Worker& m_worker;
    std::map<QString, Folder> m_folders;
    bool m_flushPosted = false;
    int m_listings = 0;
};
