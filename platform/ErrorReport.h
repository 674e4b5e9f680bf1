#pragma once

#include "platform/Application.h"

#include <QString>

#include <exception>
#include <functional>

// The application's error report: every handler boundary hands escaped errors here.

// The message as shown: a full stop is appended when the last character sorts after '.'.
QString errorReportText(const QString& message);

// Shows the error's message through the installed presenter (a message box in the tool,
// standard error until one is installed). A message whose report is still open is dropped.
void reportError(const std::exception& error);

using ErrorPresenter = std::function<void(const QString& text)>;
void setErrorPresenter(ErrorPresenter presenter);

// Runs a handler and reports whatever escapes it; returns false when something did. While the
// handlers are held (a search is running), the handler is held too and runs later.
template <typename Handler>
bool catchAndReport(Handler&& handler)
{
    if (handlersHeld()) {
        holdHandler(std::function<void()>(std::forward<Handler>(handler)));
        return true;
    }
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        reportError(error);
        return false;
    }
}
