// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/GraphicalSession.h"

#include <xcb/xcb.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

SessionPlatform sessionPlatform(const QStringList& arguments,
                                const QProcessEnvironment& environment)
{
    // Qt reads its options with one dash or two, anywhere on the command line; -display names
    // the X server for its X11 platform.
    bool chosen = !environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty();
    for (const QString& option : {QStringLiteral("platform"), QStringLiteral("display")})
        chosen = chosen || arguments.mid(1).contains(u'-' + option) ||
                 arguments.mid(1).contains(QStringLiteral("--") + option);
    if (chosen)
        return SessionPlatform::AsChosen;
    if (!environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return SessionPlatform::X11;
    if (!environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return SessionPlatform::AsQtPicks;
    return SessionPlatform::None;
}

namespace {

bool x11Answers(const QByteArray& display)
{
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

bool waylandAnswers()
{
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return true; // handed an open connection
    QByteArray path = qgetenv("WAYLAND_DISPLAY");
    if (!path.startsWith('/'))
        path = qgetenv("XDG_RUNTIME_DIR") + '/' + path;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answers =
        fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return answers;
}

// Qt keeps the pointers it is started with for as long as it runs.
char platformOption[] = "-platform";
char xcb[] = "xcb";

} // namespace

SessionPlatform answeringPlatform(const QStringList& arguments)
{
    SessionPlatform platform = sessionPlatform(arguments, QProcessEnvironment::systemEnvironment());
    if (platform == SessionPlatform::X11 && !x11Answers(qgetenv("DISPLAY")))
        platform = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? SessionPlatform::None
                                                                  : SessionPlatform::AsQtPicks;
    if (platform == SessionPlatform::AsQtPicks && !waylandAnswers())
        platform = SessionPlatform::None;
    return platform;
}

std::vector<char*> qtArguments(int argc, char* argv[], SessionPlatform platform)
{
    std::vector<char*> args(argv, argv + argc);
    if (platform == SessionPlatform::X11)
        args.insert(args.begin() + 1, {platformOption, xcb});
    args.push_back(nullptr);
    return args;
}
