// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Task.h"

#include <QString>

#include <exception>
#include <functional>
#include <type_traits>

class QObject;

// The application's error report: every handler boundary hands escaped errors here.

// The message as shown: a full stop is appended when the last character sorts after '.'.
QString errorReportText(const QString& message);

// Shows the error's message through the installed presenter (a message box in the tool,
// standard error until one is installed). An error that names its cause (Error::cause) is not
// shown again once the user has dismissed a box with its text, until that cause has worked: a
// cause that fails at every tick, for one event or for many, would otherwise bring its box back
// at once. Every other error is shown each time.
void reportError(const std::exception& error);
// Any exception: one that is not a std::exception is reported as "Unknown error".
void reportError(const std::exception_ptr& error);

// The user dismissed the box showing text: the causes whose error it showed are kept quiet.
void reportDismissed(const QString& text);
// The cause worked: its next error is shown again.
void reportSucceeded(const QString& cause);

using ErrorPresenter = std::function<void(const QString& text)>;
void setErrorPresenter(ErrorPresenter presenter);

// Runs a handler and reports whatever escapes it; returns false when something did.
template <typename Handler>
bool catchAndReport(Handler&& handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        reportError(std::current_exception());
        return false;
    }
}

// The boundary of a handler that goes on after it returns: its task is kept until it ends, and
// what escapes it is reported then. The task ends where it waits, unreported, when context is
// destroyed first.
void reportWhenDone(Task<> task, QObject* context);

// A slot that runs a handler of object behind the boundary. A handler that goes on after it
// returns (it gives a task) stays with object until it ends.
template <typename Object, typename Result>
auto reporting(Object* object, Result (Object::*handler)())
{
    return [object, handler] {
        catchAndReport([object, handler] {
            if constexpr (std::is_same_v<Result, Task<>>)
                reportWhenDone((object->*handler)(), object);
            else
                (object->*handler)();
        });
    };
}
