// SPDX-License-Identifier: GPL-3.0-or-later

// Makes one request of a program on the X display, as a user or the desktop would, and times
// what follows it: how long until each of its windows given is gone (unmapped or destroyed), or
// until a file given has been replaced (renamed over, or written and closed).
// Usage: request_watch [--timeout SECONDS] REQUEST WAIT...
//   REQUEST  signal:PID:NUMBER       the signal sent to the process
//            close:WINDOW            WM_DELETE_WINDOW, as a window manager's close box sends it
//            keys:WINDOW:KEY[,KEY]   keys pressed one after the other (XTest), each like "ctrl+q"
//                                    or "Return"; WINDOW gets the focus first unless it is 0
//            click:WINDOW:X:Y        a click of the left button at X,Y inside WINDOW (XTest)
//   WAIT     gone:WINDOW | replaced:PATH
// Prints one line: the milliseconds from the request to each WAIT, in order, or "never" for one
// that did not come before the timeout (10 s by default). Everything before the request (the
// pointer's move, the focus) happens before the clock starts.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

struct Wait
{
    Window window = 0;  // gone:
    std::string folder; // replaced:
    std::string name;
    double ms = -1;
};

[[noreturn]] void usage(const char* program)
{
    std::fprintf(stderr, "usage: %s [--timeout SECONDS] REQUEST WAIT...\n", program);
    std::exit(2);
}

std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at - from));
        if (at == std::string::npos)
            return parts;
        from = at + 1;
    }
}

// A window that is already gone when it is asked about is no error here.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

bool isViewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Presses and releases one key with its modifiers, "ctrl+shift+x" style.
void pressKey(Display* display, const std::string& key)
{
    std::vector<KeyCode> codes;
    for (const std::string& part : splitAt(key, '+')) {
        std::string name = part;
        if (name == "ctrl")
            name = "Control_L";
        else if (name == "alt")
            name = "Alt_L";
        else if (name == "shift")
            name = "Shift_L";
        const KeySym sym = XStringToKeysym(name.c_str());
        if (sym == NoSymbol) {
            std::fprintf(stderr, "no key %s\n", name.c_str());
            std::exit(2);
        }
        codes.push_back(XKeysymToKeycode(display, sym));
    }
    for (const KeyCode code : codes)
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(display, *code, False, CurrentTime);
}
} // namespace

int main(int argc, char** argv)
{
    double timeout = 10;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--timeout") == 0) {
        timeout = std::atof(argv[2]);
        first = 3;
    }
    if (argc - first < 2)
        usage(argv[0]);
    const std::vector<std::string> request = splitAt(argv[first], ':');

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const int inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);

    std::vector<Wait> waits;
    for (int i = first + 1; i < argc; ++i) {
        const std::string wait = argv[i];
        Wait w;
        if (wait.rfind("gone:", 0) == 0) {
            w.window = std::strtoul(wait.c_str() + 5, nullptr, 0);
            XSelectInput(display, w.window, StructureNotifyMask);
            if (!isViewable(display, w.window))
                w.ms = 0;
        } else if (wait.rfind("replaced:", 0) == 0) {
            const std::string path = wait.substr(9);
            const std::size_t slash = path.rfind('/');
            w.folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
            w.name = path.substr(slash + 1);
            if (inotify_add_watch(inotify, w.folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
                std::perror(w.folder.c_str());
                return 1;
            }
        } else {
            usage(argv[0]);
        }
        waits.push_back(w);
    }

    // What comes before the request: the pointer's move, the focus.
    const std::string kind = request[0];
    if (kind == "keys" && request.size() == 3) {
        const Window window = std::strtoul(request[1].c_str(), nullptr, 0);
        if (window)
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
    } else if (kind == "click" && request.size() == 4) {
        const Window window = std::strtoul(request[1].c_str(), nullptr, 0);
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(display, window, DefaultRootWindow(display),
                              std::atoi(request[2].c_str()), std::atoi(request[3].c_str()), &x, &y,
                              &child);
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    } else if (!(kind == "signal" && request.size() == 3) &&
               !(kind == "close" && request.size() == 2)) {
        usage(argv[0]);
    }
    XSync(display, False);
    // Let the program see the pointer's move and the focus before the request.
    usleep(100000);

    const Clock::time_point start = Clock::now();
    if (kind == "signal") {
        if (::kill(pid_t(std::atoi(request[1].c_str())), std::atoi(request[2].c_str())) != 0) {
            std::perror("kill");
            return 1;
        }
    } else if (kind == "close") {
        const Window window = std::strtoul(request[1].c_str(), nullptr, 0);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
    } else if (kind == "keys") {
        for (const std::string& key : splitAt(request[2], ','))
            pressKey(display, key);
    } else {
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
    }
    XFlush(display);

    const auto elapsed = [&start] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const auto waiting = [&waits] {
        for (const Wait& w : waits) {
            if (w.ms < 0)
                return true;
        }
        return false;
    };
    while (waiting() && elapsed() < timeout * 1000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != UnmapNotify && event.type != DestroyNotify)
                continue;
            const Window gone =
                event.type == UnmapNotify ? event.xunmap.window : event.xdestroywindow.window;
            for (Wait& w : waits) {
                if (w.window == gone && w.ms < 0)
                    w.ms = elapsed();
            }
        }
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(inotify, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                for (Wait& w : waits) {
                    if (!w.name.empty() && event->len && w.name == event->name && w.ms < 0)
                        w.ms = elapsed();
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {inotify, POLLIN, 0}};
        ::poll(fds, 2, 5);
    }
    for (std::size_t i = 0; i < waits.size(); ++i) {
        if (waits[i].ms < 0)
            std::printf("%snever", i ? " " : "");
        else
            std::printf("%s%.1f", i ? " " : "", waits[i].ms);
    }
    std::printf("\n");
    XCloseDisplay(display);
    return 0;
}
