// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Application.h"

#include "platform/Worker.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// How long the end waits for the log lines of firings already decided: enough for a firing's
// lines on a local disk or on a share that answers, and too short to notice. Past it, a line
// under way is finished or taken back whole within the grace, so that no log ends torn.
constexpr std::chrono::milliseconds LogPatience{300};
constexpr std::chrono::milliseconds LogGrace{50};

std::function<void()>& endStep()
{
    static std::function<void()> step;
    return step;
}

sigset_t exitSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaddset(&set, signal);
    return set;
}

// Ends the tool's own connections to other processes (the X server, the buses, the sound
// server) at once, so that they see it go: close_range() releases what it has closed only when it
// returns, and closing a descriptor of a share that does not answer may never return. shutdown()
// refuses a descriptor that is no socket without asking its file system. A socket without
// close-on-exec was inherited: the parent's connection, left alone.
void endConnections()
{
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return;
    while (const dirent* entry = ::readdir(fds)) {
        if (entry->d_name[0] == '.')
            continue;
        const int fd = std::atoi(entry->d_name);
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC))
            ::shutdown(fd, SHUT_RDWR);
    }
    ::closedir(fds);
}
} // namespace

void atProgramEnd(std::function<void()> step)
{
    endStep() = std::move(step);
}

void endProgram(int code)
{
    if (const std::function<void()> step = std::exchange(endStep(), {}))
        step();
    if (Worker::anyJobLeft()) {
        std::fflush(nullptr);
        // The windows and the tray icon go now, before the wait for the last log lines.
        endConnections();
        Worker::finishKeptJobs(LogPatience, LogGrace);
        // A thread stuck in a share keeps the process, and with it every descriptor, until the
        // share answers, and a FUSE share may never.
        ::close_range(3, ~0U, 0);
        ::_exit(code);
    }
    QCoreApplication::exit(code);
}

void blockExitSignals()
{
    const sigset_t set = exitSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

ExitSignals::ExitSignals(QObject* parent)
    : QObject(parent)
{
    const sigset_t set = exitSignals();
    m_fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_fd < 0) {
        std::perror("quillstead: signalfd");
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        signalfd_siginfo info;
        int last = 0;
        while (::read(m_fd, &info, sizeof info) == ssize_t(sizeof info))
            last = int(info.ssi_signo);
        if (last != 0)
            Q_EMIT received(last);
    });
}

ExitSignals::~ExitSignals()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
