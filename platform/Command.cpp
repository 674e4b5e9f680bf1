#include "platform/Command.h"

#include "platform/RawText.h"

#include <QProcess>

#include <cerrno>
#include <csignal>
#include <system_error>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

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

// The tool never asks how a command ended, but until someone collects its exit status an ended
// command stays a zombie. A thread of its own waits for it; posix_spawn cannot fork twice to
// hand the command to init, and a SIGCHLD handler would take the status of children that other
// parts of the process (Qt, GStreamer) wait for themselves.
void reapWhenDone(pid_t pid)
{
    try {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the command runs all the same and is collected when the tool ends.
    }
}
} // namespace

bool startCommand(const QString& commandLine)
{
    const QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty())
        return false;
    std::vector<QByteArray> bytes;
    bytes.reserve(std::size_t(words.size()));
    for (const QString& word : words)
        bytes.push_back(toRaw(word));
    std::vector<char*> argv;
    for (QByteArray& word : bytes)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    SpawnSettings settings;
    // The sound server's sockets and memory, open files: nothing of the tool's is the command's.
    posix_spawn_file_actions_addclosefrom_np(&settings.actions, 3);
    // Signals as a freshly started program finds them, and a session of its own, so the
    // command outlives the tool and its terminal.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&settings.attributes, &none);
    posix_spawnattr_setsigdefault(&settings.attributes, &all);
    posix_spawnattr_setflags(&settings.attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // glibc reports a program that cannot be run (missing, not executable, a folder) here, and
    // collects the child that failed to run it.
    if (posix_spawnp(&pid, argv.front(), &settings.actions, &settings.attributes, argv.data(),
                     environ) != 0)
        return false;
    reapWhenDone(pid);
    return true;
}
