#include "platform/ErrorReport.h"

#include "model/Error.h"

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
    if (presenter())
        presenter()(text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void setErrorPresenter(ErrorPresenter newPresenter)
{
    presenter() = std::move(newPresenter);
}
