// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Command.h"

#include "platform/Error.h"
#include "platform/RawText.h"
#include "platform/Worker.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <vector>

#include <spawn.h>
#include <sys/epoll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
struct SpawnSettings
{
    SpawnSettings()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSettings()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

struct Started
{
    pid_t pid = 0;
    UniqueFd pidfd;
};

// Runs on the worker: posix_spawn returns once the child has run the program, or failed to.
Started spawn(const std::vector<QByteArray>& words)
{
    std::vector<QByteArray> bytes = words;
    std::vector<char*> argv;
    for (QByteArray& word : bytes)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    SpawnSettings settings;
    // The sound server's sockets and memory, open files: nothing of the tool's is the command's.
    posix_spawn_file_actions_addclosefrom_np(&settings.actions, 3);
    // Signals as a freshly started program finds them (the tool blocks the ones that end it),
    // and a session of its own, so the command outlives the tool and its terminal.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&settings.attributes, &none);
    posix_spawnattr_setsigdefault(&settings.attributes, &all);
    posix_spawnattr_setflags(&settings.attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    Started started;
    // glibc reports a program that cannot be run (missing, not executable, a folder) here, and
    // collects the child that failed to run it.
    if (posix_spawnp(&started.pid, argv.front(), &settings.actions, &settings.attributes,
                     argv.data(), environ) != 0)
        return {};
    // Debian 12's glibc declares pidfd_open without C linkage; the system call is the same.
    started.pidfd.reset(int(::syscall(SYS_pidfd_open, started.pid, 0)));
    // Without pidfds (a kernel before 5.3) this thread collects the command itself.
    if (!started.pidfd) {
        while (::waitpid(started.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        started.pid = -1;
    }
    return started;
}
} // namespace

QString commandLineFor(const QString& path)
{
    const auto cannot = [&path] {
        return Error(
            QCoreApplication::translate("Commands", "A command line cannot name the file \"%1\"")
                .arg(path));
    };
    if (path.contains(u'\n') || path.contains(u'\r') || path.contains(QChar(0)))
        throw cannot();
    if (QProcess::splitCommand(path) == QStringList{path})
        return path;
    // Within double quotes every character is the word's own; three quotes make one.
    const QString quoted = u'"' + QString(path).replace(u'"', QLatin1String("\"\"\"")) + u'"';
    if (QProcess::splitCommand(quoted) != QStringList{path})
        throw cannot();
    return quoted;
}

QString programOf(const QString& commandLine)
{
    return QProcess::splitCommand(commandLine).value(0);
}

Commands::Commands(Worker& worker, QObject* parent)
    : QObject(parent)
    , m_worker(worker)
    , m_epoll(::epoll_create1(EPOLL_CLOEXEC))
{
    if (m_epoll < 0)
        return;
    m_notifier = new QSocketNotifier(m_epoll, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &Commands::collect);
}

// Commands still running go on; the system collects them once the tool has ended.
Commands::~Commands()
{
    for (const int pidfd : m_running)
        ::close(pidfd);
    if (m_epoll >= 0)
        ::close(m_epoll);
}

Task<bool> Commands::start(const QString& commandLine)
{
    const QStringList split = QProcess::splitCommand(commandLine);
    if (split.isEmpty())
        co_return false;
    std::vector<QByteArray> words;
    for (const QString& word : split)
        words.push_back(toRaw(word));
    auto spawned = std::make_shared<Started>();
    auto started = Completion<bool>::make();
    // A program on a share that does not answer is started once at a time, however often it is
    // asked for meanwhile.
    Lane& lane = m_starts.try_emplace(words.front(), m_worker).first->second;
    lane.post({.work = [words, spawned] { *spawned = spawn(words); },
               // Watched even when the firing that started it has ended meanwhile, so that its end
               // is collected.
               .done =
                   [self = QPointer<Commands>(this), spawned, started] {
                       if (self)
                           self->watch(std::move(spawned->pidfd));
                       started->setValue(spawned->pid != 0);
                       started->finish();
                   },
               .abandoned = Completion<bool>::abandonedFlag(started)});
    Completion<bool>::Awaiter starting(std::move(started));
    co_return co_await starting;
}

void Commands::watch(UniqueFd pidfd)
{
    if (!pidfd)
        return;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = pidfd.get();
    // Without it, nothing watches the command: it stays unreaped until the tool ends.
    if (m_epoll >= 0 && ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, pidfd.get(), &event) == 0)
        m_running.insert(pidfd.release());
}

void Commands::collect()
{
    epoll_event ended[32];
    const int count = ::epoll_wait(m_epoll, ended, 32, 0);
    for (int i = 0; i < count; ++i) {
        const int pidfd = ended[i].data.fd;
        siginfo_t info{};
        // A pidfd turns readable once its process has ended: collecting it cannot wait.
        ::waitid(P_PIDFD, id_t(pidfd), &info, WEXITED | WNOHANG);
        // Unwatched before it is closed: a command being spawned meanwhile holds a copy of it
        // for a moment, which would keep it in the epoll set, reported as ended under a number
        // that the next command's pidfd may get.
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, pidfd, nullptr);
        ::close(pidfd);
        m_running.erase(pidfd);
    }
}
