// SPDX-License-Identifier: GPL-3.0-or-later

// Starts a program and waits until the X server maps its top-level window of the given title;
// prints the program's process id and the milliseconds from the start to the mapping, and
// leaves the program running, its output going to our standard error. Both programs of a
// comparison are timed this same way.
// Usage: launch_watch TITLE PROGRAM [ARGUMENT ...]

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
bool hasTitle(Display* display, Window window, const char* title)
{
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name)
        return false;
    const bool same = std::strcmp(name, title) == 0;
    XFree(name);
    return same;
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TITLE PROGRAM [ARGUMENT ...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    // Without a window manager a top-level window is a child of the root: its mapping is
    // reported to whoever listens to the root's children.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    ::fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        // The program outlives this one: it must not hold the pipe a caller reads our answer from.
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        ::_exit(127);
    }
    const auto deadline = start + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "%s ended before its window was shown\n", argv[2]);
            return 1;
        }
        if (!XPending(display)) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            ::poll(&connection, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && hasTitle(display, event.xmap.window, argv[1])) {
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            std::printf("%d %.1f\n", int(child), took.count());
            return 0;
        }
    }
    std::fprintf(stderr, "no window '%s' within 30 s\n", argv[1]);
    ::kill(child, SIGTERM);
    return 1;
}
