// SPDX-License-Identifier: GPL-3.0-or-later

// Watches how a program answers on the desktop for a while: it pings the program's main window
// with _NET_WM_PING, one ping at a time, as desktops do to decide that a program is not
// responding, and samples the picture of its tray icon every 10 ms.
// Usage: desktop_probe MAIN_WINDOW TRAY_ICON_WINDOW|0 SECONDS
// Prints two lines:
//   ping ANSWERED MEDIAN_MS WORST_MS          (a ping still unanswered at the end counts its age)
//   tray LIT_FRAMES LONGEST_LIT_MS
// The tray icon is lit when it shows yellow pixels (the animation's second picture): stepping
// every 150 ms, a lit frame lasts 150 ms; a thread that stops stepping shows fewer, longer ones.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <poll.h>

namespace {
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

bool showsYellow(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool yellow = false;
    for (int y = 0; y < image->height && !yellow; ++y) {
        for (int x = 0; x < image->width && !yellow; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const unsigned long r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
            yellow = r > 0xf0 && g > 0xf0 && b < 0x40;
        }
    }
    XDestroyImage(image);
    return yellow;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s MAIN_WINDOW TRAY_ICON_WINDOW|0 SECONDS\n", argv[0]);
        return 2;
    }
    const Window target = std::strtoul(argv[1], nullptr, 0);
    const Window tray = std::strtoul(argv[2], nullptr, 0);
    const double seconds = std::atof(argv[3]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    // The answer goes to the root window, for the window manager to see; Qt sends it to the
    // clients that select StructureNotify or SubstructureRedirect there.
    XSelectInput(display, root, StructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);

    std::vector<double> answers;
    const Clock::time_point start = Clock::now();
    const Clock::time_point end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    long serial = 0;
    bool outstanding = false;
    Clock::time_point sent;
    Clock::time_point nextSample = start;

    int litFrames = 0;
    double longestLit = 0;
    bool lit = false;
    Clock::time_point frameStart = start;

    while (Clock::now() < end) {
        const Clock::time_point now = Clock::now();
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
            sent = now;
            outstanding = true;
        }
        if (tray && now >= nextSample) {
            nextSample = now + std::chrono::milliseconds(10);
            const bool litNow = showsYellow(display, tray);
            if (litNow != lit) {
                if (lit)
                    longestLit = std::max(longestLit, msSince(frameStart, now));
                else
                    ++litFrames;
                lit = litNow;
                frameStart = now;
            }
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == protocols &&
                Atom(event.xclient.data.l[0]) == ping && event.xclient.data.l[1] == serial &&
                outstanding) {
                answers.push_back(msSince(sent, Clock::now()));
                outstanding = false;
            }
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        ::poll(&fd, 1, outstanding ? 2 : 20);
    }
    const double unanswered = outstanding ? msSince(sent, Clock::now()) : 0;
    if (lit)
        longestLit = std::max(longestLit, msSince(frameStart, Clock::now()));

    std::vector<double> sorted = answers;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    const double worst = std::max(sorted.empty() ? 0 : sorted.back(), unanswered);
    std::printf("ping %zu %.1f %.1f\n", answers.size(), median, worst);
    std::printf("tray %d %.0f\n", litFrames, longestLit);
    XCloseDisplay(display);
    return 0;
}
