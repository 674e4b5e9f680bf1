// SPDX-License-Identifier: GPL-3.0-or-later

#include "monitor/FolderSearches.h"

#include "monitor/EventEnumeration.h"
#include "monitor/Wildcard.h"
#include "platform/Worker.h"

#include <algorithm>
#include <exception>
#include <map>

struct FolderSearches::Waiter
{
    std::coroutine_handle<> waiting;
    bool answered = false;
    bool found = false;
    std::exception_ptr error;
};

namespace {
QString folderOf(const QString& fileName)
{
    return fileName.left(fileName.lastIndexOf(u'/') + 1);
}

// One pass over the enumeration of fileName's folder, testing each entry against every pattern
// still unanswered; stops once all have matched. Patterns that end in the same literal text
// (slot1-*.csv, slot2-*.csv) share one look at each name's end.
std::vector<bool> searchFolder(const QString& fileName, const std::vector<QString>& patterns)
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
    for (EventEnumeration search(fileName); left > 0 && search.hasEntry(); search.advance()) {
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
    auto waiter = std::make_shared<Waiter>();
    Batch& batch = m_pending[folderOf(fileName)];
    if (batch.fileName.isEmpty())
        batch.fileName = fileName;
    const QString pattern = patternOf(fileName);
    auto known = std::find(batch.patterns.begin(), batch.patterns.end(), pattern);
    if (known == batch.patterns.end())
        known = batch.patterns.insert(batch.patterns.end(), pattern);
    batch.waiters.emplace_back(std::size_t(known - batch.patterns.begin()), waiter);
    if (!std::exchange(m_flushPosted, true))
        QMetaObject::invokeMethod(this, &FolderSearches::flush, Qt::QueuedConnection);
    return Search(std::move(waiter));
}

void FolderSearches::flush()
{
    m_flushPosted = false;
    for (auto& [folder, pending] : std::exchange(m_pending, {})) {
        auto batch = std::make_shared<Batch>(std::move(pending));
        auto found = std::make_shared<std::vector<bool>>();
        auto error = std::make_shared<std::exception_ptr>();
        ++m_listings;
        m_worker.post(
            [batch, found, error] {
                try {
                    *found = searchFolder(batch->fileName, batch->patterns);
                } catch (...) {
                    *error = std::current_exception();
                }
            },
            [batch, found, error] {
                for (const auto& [index, waiter] : batch->waiters) {
                    waiter->answered = true;
                    waiter->error = *error;
                    waiter->found = !*error && (*found)[index];
                }
                // Each check goes on in the order it asked; one may end another meanwhile.
                for (const auto& [index, waiter] : batch->waiters) {
                    if (waiter->waiting)
                        std::exchange(waiter->waiting, {}).resume();
                }
            });
    }
}

FolderSearches::Search::Search(std::shared_ptr<Waiter> waiter)
    : m_waiter(std::move(waiter))
{
}

FolderSearches::Search::~Search()
{
    if (m_waiter)
        m_waiter->waiting = {};
}

bool FolderSearches::Search::await_ready() const noexcept
{
    return m_waiter->answered;
}

void FolderSearches::Search::await_suspend(std::coroutine_handle<> waiting) noexcept
{
    m_waiter->waiting = waiting;
}

bool FolderSearches::Search::await_resume()
{
    if (m_waiter->error)
        std::rethrow_exception(m_waiter->error);
    return m_waiter->found;
}
