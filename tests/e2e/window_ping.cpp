// SPDX-License-Identifier: GPL-3.0-or-later

// Pings a window with _NET_WM_PING for a while, one ping at a time, as a desktop does to decide
// that a program is not responding: only a user-interface thread that runs its event loop answers.
// Usage: window_ping WINDOW SECONDS
// Prints "answered N worst MS"; a ping still unanswered at the end counts with its age, so a
// window that never answers shows the whole time.

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <poll.h>

namespace {
using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW SECONDS\n", argv[0]);
        return 2;
    }
    const Window target = std::strtoul(argv[1], nullptr, 0);
    const double seconds = std::atof(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_ping: no display\n");
        return 1;
    }
    // The answer goes to the root window, for the window manager; Qt sends it to the clients that
    // select StructureNotify there.
    XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);

    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(seconds));
    long serial = 0;
    long answered = 0;
    double worst = 0;
    bool outstanding = false;
    Clock::time_point sent;
    while (Clock::now() < end) {
        if (!outstanding) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = target;
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = long(ping);
            event.xclient.data.l[1] = ++serial;
            event.xclient.data.l[2] = long(target);
            XSendEvent(display, target, False, NoEventMask, &event);
            XFlush(display);
            sent = Clock::now();
            outstanding = true;
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (outstanding && event.type == ClientMessage &&
                event.xclient.message_type == protocols && Atom(event.xclient.data.l[0]) == ping &&
                event.xclient.data.l[1] == serial) {
                worst = std::max(worst, msBetween(sent, Clock::now()));
                ++answered;
                outstanding = false;
            }
        }
        // The next ping goes 20 ms after an answer, far more often than a desktop's, so that a
        // short freeze shows as well as a long one.
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        ::poll(&fd, 1, outstanding ? 5 : 20);
    }
    if (outstanding)
        worst = std::max(worst, msBetween(sent, Clock::now()));
    std::printf("answered %ld worst %.0f\n", answered, worst);
    XCloseDisplay(display);
    return 0;
}
