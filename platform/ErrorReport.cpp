// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ErrorReport.h"

#include "platform/Error.h"

#include <QCoreApplication>
#include <QObject>

#include <cstdio>
#include <set>
#include <utility>

namespace {
// Returned by reference so that setErrorPresenter can replace it in place; it is empty until then,
// which reportError tests before calling it.
ErrorPresenter& presenter()
{
    static ErrorPresenter instance;
    return instance;
}

// Pairs of a cause and the text of its error.
using CauseTexts = std::set<std::pair<QString, QString>>;

// Reported since the cause last worked, and not dismissed yet.
CauseTexts& shownCauses()
{
    static CauseTexts instance;
    return instance;
}

// Dismissed by the user since the cause last worked.
CauseTexts& quietCauses()
{
    static CauseTexts instance;
    return instance;
}

void forgetCause(CauseTexts& texts, const QString& cause)
{
    auto it = texts.lower_bound({cause, QString()});
    while (it != texts.end() && it->first == cause)
        it = texts.erase(it);
}

// Holds a handler's task, as a child of the handler's object, until the task ends.
class TaskKeeper : public QObject
{
public:
    TaskKeeper(Task<> task, QObject* context)
        : QObject(context)
        , m_task(std::move(task))
    {
        m_task.whenDone([this] {
            // Taken out first, because deleting this destroys m_task with it; after that only the
            // local is used.
            const std::exception_ptr error = m_task.error();
            delete this;
            if (error)
                reportError(error);
        });
    }

private:
    Task<> m_task;
};
} // namespace

QString errorReportText(const QString& message)
{
    // "Disk full" gains a full stop; a text ending in "." or ")" stays as it is, as neither sorts
    // after ".".
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void reportError(const std::exception& error)
{
    const auto* own = dynamic_cast<const Error*>(&error);
    const QString text =
        errorReportText(own ? own->message() : QString::fromLocal8Bit(error.what()));
    if (own && !own->cause().isEmpty()) {
        const std::pair<QString, QString> causeText(own->cause(), text);
        if (quietCauses().contains(causeText))
            return;
        shownCauses().insert(causeText);
    }
    if (!presenter()) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    presenter()(text);
}

// Called from the noexcept end of a task too: whatever was thrown is reported, never thrown on.
void reportError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& escaped) {
        reportError(escaped);
    } catch (...) {
        reportError(Error(QCoreApplication::translate("ErrorReport", "Unknown error")));
    }
}

void reportDismissed(const QString& text)
{
    CauseTexts& shown = shownCauses();
    for (auto it = shown.begin(); it != shown.end();) {
        if (it->second == text) {
            quietCauses().insert(*it);
            it = shown.erase(it);
        } else {
            ++it;
        }
    }
}

void reportSucceeded(const QString& cause)
{
    forgetCause(shownCauses(), cause);
    forgetCause(quietCauses(), cause);
}

void setErrorPresenter(ErrorPresenter newPresenter)
{
    presenter() = std::move(newPresenter);
}

void reportWhenDone(Task<> task, QObject* context)
{
    if (!task.done())
        new TaskKeeper(std::move(task), context);
    else if (task.error())
        reportError(task.error());
}
