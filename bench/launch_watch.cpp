// SPDX-License-Identifier: GPL-3.0-or-later

// Starts a program and waits until the X server maps its top-level window of the given title;
// prints the program's process id and the milliseconds from the start to the mapping, and
// leaves the program running, its output going to our standard error. Both programs of a
// comparison are timed this same way. With --drawn it then waits for the program's first drawing
// into that window (the DAMAGE extension) and prints the milliseconds to it as well: a program
// may map its window long before it has drawn it.
// Usage: launch_watch [--drawn] TITLE PROGRAM [ARGUMENT ...]

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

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

// A window may go before its damage is made; that is no reason to stop.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}
} // namespace

int main(int argc, char* argv[])
{
    const bool drawn = argc > 1 && std::strcmp(argv[1], "--drawn") == 0;
    if (drawn) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s [--drawn] TITLE PROGRAM [ARGUMENT ...]\n", argv[0]);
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
    int damageEvent = 0;
    int damageError = 0;
    if (drawn && !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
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
    // The program draws nothing before its window is mapped: a window's damage is made when the
    // window is created, so that no drawing goes unseen.
    auto deadline = start + std::chrono::seconds(30);
    Window shown = None;
    double mappedMs = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "%s ended before its window was %s\n", argv[2],
                         shown ? "drawn" : "shown");
            return 1;
        }
        if (!XPending(display)) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            ::poll(&connection, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (drawn && event.type == CreateNotify) {
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (!shown && event.type == MapNotify &&
                   hasTitle(display, event.xmap.window, argv[1])) {
            mappedMs = msSince(start);
            if (!drawn) {
                std::printf("%d %.1f\n", int(child), mappedMs);
                return 0;
            }
            shown = event.xmap.window;
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        } else if (shown && event.type == damageEvent + XDamageNotify &&
                   reinterpret_cast<XDamageNotifyEvent&>(event).drawable == shown) {
            std::printf("%d %.1f %.1f\n", int(child), mappedMs, msSince(start));
            return 0;
        }
    }
    std::fprintf(stderr, "no window '%s' %s in time\n", argv[1], shown ? "drawn" : "shown");
    ::kill(child, SIGTERM);
    return 1;
}
