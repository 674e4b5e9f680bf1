// SPDX-License-Identifier: GPL-3.0-or-later

#include "monitor/FileChecker.h"

#include "model/Error.h"
#include "model/EventTable.h"
#include "model/MainWindowView.h"
#include "monitor/Actions.h"
#include "monitor/EventEnumeration.h"
#include "monitor/EventLog.h"
#include "monitor/FolderSearches.h"
#include "monitor/TrayAnimation.h"
#include "monitor/Wildcard.h"
#include "platform/Application.h"
#include "platform/ErrorReport.h"
#include "platform/LocaleTexts.h"

#include <QDateTime>

#include <string>

FileChecker::FileChecker(EventTable& table, MainWindowView& view, TrayAnimation& animation,
                         Actions& actions, FolderSearches& searches, Worker& worker)
    : m_table(table)
    , m_view(view)
    , m_animation(animation)
    , m_actions(actions)
    , m_searches(searches)
    , m_worker(worker)
{
}

namespace {
// The steps that fail again at every period while their cause lasts (a damaged record, a full
// disk) name themselves in their errors, so that a box the user has dismissed stays away until
// the step succeeds (reportError).
QString stepName(int n, const char* step)
{
    return QStringLiteral("event %1 %2").arg(n).arg(QLatin1String(step));
}
} // namespace

Task<> FileChecker::FileCheck(int n)
{
    const int s = n - 1;
    EventRecord& record = m_table.record(s);

    const QString stampStep = stepName(n, "stamp");
    try {
        record.setLine(Field::LastCheck, timeText(QTime::currentTime()));
    } catch (Error& error) {
        error.setStep(stampStep);
        throw;
    }
    reportSucceeded(stampStep);
    if (m_view.selectedLine() == s)
        m_view.setLastCheckCaption(record.line(Field::LastCheck));

    m_animation.start();

    // The reaction to the cleared mark runs now, before the search: a one-shot event is
    // checked once per arming.
    if (record.line(Field::Cycled) == u"0")
        m_view.setChecked(s, false);

    const bool found = co_await m_searches.anyEntryMatches(record.line(Field::FileName));
    const bool existenceCheck = record.line(Field::CheckMode) == u"0";
    if (found != existenceCheck)
        co_return;

    const QString logStep = stepName(n, "log");
    try {
        co_await WriteLog(n);
    } catch (Error& error) {
        error.setStep(logStep);
        throw;
    }
    reportSucceeded(logStep);
    // Each step reads its own line and runs only when the line asks for it.
    co_await m_actions.playSound(s);
    co_await m_actions.runCommand(s);
    m_actions.showNotification(s);
}

Task<> FileChecker::WriteLog(int n)
{
    const int s = n - 1;
    const EventRecord& record = m_table.record(s);

    const QDateTime now = QDateTime::currentDateTime();
    std::string prefix;
    appendLogField(prefix, dateText(now.date()).toStdString());
    prefix += ',';
    appendLogField(prefix, timeText(now.time()).toStdString());
    prefix += ',';
    appendLogField(prefix, m_view.lineText(s));

    if (m_view.logName().isEmpty())
        m_view.setLogName(ApplicationTitle);
    const QString logName = m_view.logName();

    // The job gets everything it needs here: it runs on the worker, apart from the window.
    const QString fileName = record.line(Field::FileName);
    const bool absenceForm = record.line(Field::CheckMode) == u"1";
    Lane& lane = m_logs.try_emplace(logName, m_worker, Lane::AtExit::Finish).first->second;
    auto writing = lane.run([prefix, logName, fileName, absenceForm] {
        EventLogFile log(logName);
        std::string line;
        if (absenceForm) {
            line = prefix + ",Not found ";
            appendLogField(line, patternOf(fileName));
            log.writeLine(line);
        } else {
            // Searched afresh, so the lines name what the folder holds at the write.
            const WildcardPattern pattern(patternOf(fileName));
            for (EventEnumeration search(fileName); search.hasEntry(); search.advance()) {
                if (pattern.matches(search.name())) {
                    line.assign(prefix);
                    line += ',';
                    appendLogField(line, search.name());
                    log.writeLine(line);
                }
            }
        }
        log.close();
    });
    co_await writing;
}
