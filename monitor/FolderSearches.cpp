// SPDX-License-Identifier: GPL-3.0-or-later

#include "monitor/FolderSearches.h"

#include "monitor/EventEnumeration.h"
#include "monitor/Wildcard.h"
#include "platform/Worker.h"

#include <QPointer>

#include <algorithm>
#include <exception>
#include <map>

namespace {
QString folderOf(const QString& fileName)
{
    // Without a slash lastIndexOf gives -1, so left(0) makes the empty text the key for names in
    // the current folder.
    return fileName.left(fileName.lastIndexOf(u'/') + 1);
}

// One pass over the enumeration of fileName's folder, testing each entry against every pattern
// still unanswered; stops once all have matched. Patterns that end in the same literal text
// (slot1-*.csv, slot2-*.csv) share one look at each name's end. Gives the listing's error too.
std::vector<bool> searchFolder(const QString& fileName, const std::vector<QString>& patterns,
                               int& error)
{
    std::vector<WildcardPattern> compiled;
    compiled.reserve(patterns.size());
    std::map<std::u32string, std::vector<std::size_t>> byTail;
    for (const QString& pattern : patterns) {
        compiled.emplace_back(pattern);
        byTail[compiled.back().tail()].push_back(compiled.size() - 1);
    }
    std::vector<bool> found(patterns.size(), false);
    std::size_t left = patterns.size();
    EventEnumeration search(fileName);
    for (; left > 0 && search.hasEntry(); search.advance()) {
        const std::string_view name = search.name();
        for (const auto& [tail, group] : byTail) {
            if (!tail.empty() && endRulesOut(name, tail))
                continue;
            for (const std::size_t i : group) {
                if (!found[i] && compiled[i].matches(name)) {
                    found[i] = true;
                    --left;
                }
            }
        }
    }
    error = search.error();
    return found;
}
} // namespace

FolderSearches::FolderSearches(Worker& worker, QObject* parent)
    : QObject(parent)
    , m_worker(worker)
{
}

FolderSearches::Search FolderSearches::anyEntryMatches(const QString& fileName)
{
    auto answer = Completion<Answer>::make();
    Folder& folder = m_folders[folderOf(fileName)];
    if (folder.fileName.isEmpty())
        folder.fileName = fileName;
    // Behind a listing that hangs, the searches of checks ended meanwhile would pile up.
    std::erase_if(folder.next, [](const Asked& asked) { return asked.answer->abandoned(); });
    folder.next.push_back({patternOf(fileName), answer});
    postFlush();
    return Search(std::move(answer));
}

void FolderSearches::postFlush()
{
    if (!std::exchange(m_flushPosted, true))
        QMetaObject::invokeMethod(this, &FolderSearches::flush, Qt::QueuedConnection);
}

void FolderSearches::flush()
{
    m_flushPosted = false;
    for (auto it = m_folders.begin(); it != m_folders.end();) {
        auto& [folder, state] = *it;
        if (!state.listing)
            list(folder, state);
        it = state.listing ? std::next(it) : m_folders.erase(it);
    }
}

// One listing of a folder, and the answers it gives.
struct FolderSearches::Listing
{
    QString fileName;
    std::vector<QString> patterns;
    // The pattern each answer asked about.
    std::vector<std::pair<std::size_t, std::shared_ptr<Completion<Answer>>>> answers;
    std::vector<bool> found;
    int listingError = 0;
    std::exception_ptr error;
};

void FolderSearches::list(const QString& folder, Folder& state)
{
    auto listing = std::make_shared<Listing>();
    listing->fileName = state.fileName;
    for (Asked& asked : std::exchange(state.next, {})) {
        if (asked.answer->abandoned())
            continue;
        auto known = std::find(listing->patterns.begin(), listing->patterns.end(), asked.pattern);
        if (known == listing->patterns.end())
            known = listing->patterns.insert(listing->patterns.end(), asked.pattern);
        listing->answers.emplace_back(std::size_t(known - listing->patterns.begin()),
                                      std::move(asked.answer));
    }
    if (listing->answers.empty())
        return;
    state.listing = true;
    ++m_listings;
    m_worker.post({.work =
                       [listing] {
                           try {
                               listing->found = searchFolder(listing->fileName, listing->patterns,
                                                             listing->listingError);
                           } catch (...) {
                               listing->error = std::current_exception();
                           }
                       },
                   .done =
                       [self = QPointer<FolderSearches>(this), folder, listing] {
                           if (self)
                               self->answer(folder, *listing);
                       }});
}

void FolderSearches::answer(const QString& folder, const Listing& listing)
{
    // The searches asked for meanwhile go in the next listing.
    const auto state = m_folders.find(folder);
    if (state->second.next.empty()) {
        m_folders.erase(state);
    } else {
        state->second.listing = false;
        postFlush();
    }
    for (const auto& [index, search] : listing.answers) {
        if (listing.error)
            search->setError(listing.error);
        else
            search->setValue(Answer{listing.found[index], listing.listingError});
    }
    // Each check goes on in the order it asked; one may end another meanwhile.
    for (const auto& [index, search] : listing.answers)
        search->finish();
}
