#include "platform/ErrorReport.h"

#include "model/Error.h"

#include <QScopeGuard>
#include <QStringList>

#include <cstdio>

namespace {
ErrorPresenter& presenter()
{
    static ErrorPresenter instance;
    return instance;
}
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
    // Timers go on firing inside an open error box, so a fault that recurs at every tick would
    // open one more box inside the last without end. While a report is open, the same text again
    // is dropped: the open box says it already.
    static QStringList openTexts;
    if (openTexts.contains(text))
        return;
    openTexts.append(text);
    const auto closed = qScopeGuard([&text] { openTexts.removeOne(text); });
    presenter()(text);
}

void setErrorPresenter(ErrorPresenter newPresenter)
{
    presenter() = std::move(newPresenter);
}
