// SPDX-License-Identifier: GPL-3.0-or-later

#include "monitor/FileChecker.h"

#include "model/EventTable.h"
#include "model/MainWindowView.h"
#include "monitor/Actions.h"
#include "monitor/EventEnumeration.h"
#include "monitor/EventLog.h"
#include "monitor/FolderSearches.h"
#include "monitor/MonitorState.h"
#include "monitor/TrayAnimation.h"
#include "monitor/Wildcard.h"
#include "platform/Application.h"
#include "platform/Error.h"
#include "platform/ErrorReport.h"
#include "platform/LocaleTexts.h"

#include <QDateTime>

#include <cerrno>
#include <cstring>
#include <string>

FileChecker::FileChecker(EventTable& table, MainWindowView& view, TrayAnimation& animation,
                         Actions& actions, FolderSearches& searches, MonitorState& state,
                         Worker& worker)
    : m_table(table)
    , m_view(view)
    , m_animation(animation)
    , m_actions(actions)
    , m_searches(searches)
    , m_state(state)
    , m_worker(worker)
{
}

namespace {
// The steps that fail again at every period while their cause lasts (a damaged record, a full
// disk, a share whose server has gone) name the cause in their errors, so that a box the user
// has dismissed stays away until the cause works again (reportError), however many events
// share it; the state shows the outage meanwhile.
QString eventCause(int n, const char* step)
{
    return QStringLiteral("event %1 %2").arg(n).arg(QLatin1String(step));
}

QString logCause(const QString& logName)
{
    return QStringLiteral("log ") + logName;
}

// One outage of the event log, whichever file it is: a write that works to the file named now
// ends the outage of the one named before.
const QString LogOutage = QStringLiteral("log");

// A folder that is not there is no outage: the event decides on its absence.
bool isOutage(int listingError)
{
    return listingError != 0 && listingError != ENOENT && listingError != ENOTDIR;
}
} // namespace

Task<> FileChecker::FileCheck(int n)
{
    const int s = n - 1;
    EventRecord& record = m_table.record(s);

    const QString stampCause = eventCause(n, "stamp");
    try {
        record.setLine(Field::LastCheck, timeText(QTime::currentTime()));
    } catch (Error& error) {
        error.setCause(stampCause);
        m_state.failed(stampCause, s,
                       QCoreApplication::translate("FileChecker", "event %1 cannot be checked: %2")
                           .arg(n)
                           .arg(errorReportText(error.message())));
        throw;
    }
    reportSucceeded(stampCause);
    m_state.succeeded(stampCause);
    if (m_view.selectedLine() == s)
        m_view.setLastCheckCaption(record.line(Field::LastCheck));

    m_animation.start();

    // The reaction to the cleared mark runs now, before the search: a one-shot event is
    // checked once per arming.
    if (record.line(Field::Cycled) == u"0")
        m_view.setChecked(s, false);

    const FolderSearches::Answer answer =
        co_await m_searches.anyEntryMatches(record.line(Field::FileName));
    // A share whose server has gone lists nothing, and the check decides on that as designed;
    // the state tells such a folder from an empty one.
    const QString folderCause = eventCause(n, "folder");
    if (isOutage(answer.error))
        m_state.failed(
            folderCause, s,
            QCoreApplication::translate("FileChecker", "cannot read the folder of event %1: %2")
                .arg(n)
                .arg(errorReportText(QString::fromLocal8Bit(std::strerror(answer.error)))));
    else
        m_state.succeeded(folderCause);
    const bool existenceCheck = record.line(Field::CheckMode) == u"0";
    if (answer.matched != existenceCheck)
        co_return;

    co_await WriteLog(n);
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
    const QString cause = logCause(logName);
    try {
        co_await writing;
    } catch (Error& error) {
        error.setCause(cause);
        m_state.failed(
            LogOutage, MonitorState::NoSlot,
            QCoreApplication::translate("FileChecker", "the event log cannot be written: %1")
                .arg(errorReportText(error.message())));
        throw;
    }
    reportSucceeded(cause);
    m_state.succeeded(LogOutage);
}
