// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

// A process a test starts to help it ends with the test, even when the test is killed: the
// kernel kills it when the thread that started it ends. In a group of its own it is spared the
// terminal's signals meant for the test. Its output must not be forwarded: a helper that held the
// test's channels would hold ctest's pipe open after the test.
inline void endWithTest(QProcess& process)
{
    const pid_t test = ::getpid();
    process.setChildProcessModifier([test] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The test may have died before the line above.
        if (::getppid() != test)
            ::_exit(1);
        ::setpgid(0, 0);
    });
}
