#include "platform/ErrorReport.h"

#include "model/Error.h"

#include <QObject>

#include <cstdio>

namespace {
ErrorPresenter& presenter()
{
    static ErrorPresenter instance;
    return instance;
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
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void reportError(const std::exception& error)
{
    const auto* own = dynamic_cast<const Error*>(&error);
    const QString text =
        errorReportText(own ? own->message() : QString::fromLocal8Bit(error.what()));
    if (!presenter()) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    presenter()(text);
}

void reportError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& escaped) {
        reportError(escaped);
    }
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
