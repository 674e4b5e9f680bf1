#pragma once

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

// Runs a handler and reports whatever escapes it; returns false when something did.
template <typename Handler>
bool catchAndReport(Handler&& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        reportError(error);
        return false;
    }
}
