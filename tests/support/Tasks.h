// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Task.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

// Runs the event loop until the task is done, or at most timeoutMs, and gives what the task gave:
// its result, or what escaped it, thrown again. A task still running at the timeout fails the
// test and is ended where it waits.
template <typename T>
T finish(Task<T> task, int timeoutMs = 60000)
{
    if (!task.done()) {
        QEventLoop loop;
        task.whenDone([&loop] { loop.quit(); });
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        if (!task.done()) {
            QTest::qFail("the task did not end in time", __FILE__, __LINE__);
            throw std::runtime_error("the task did not end in time");
        }
    }
    return task.await_resume();
}
