#include "platform/GraphicalSession.h"

SessionPlatform sessionPlatform(const QStringList& arguments,
                                const QProcessEnvironment& environment)
{
    // Qt reads its options with one dash or two, anywhere on the command line.
    const bool platformArgument = arguments.mid(1).contains(QStringLiteral("-platform")) ||
                                  arguments.mid(1).contains(QStringLiteral("--platform"));
    if (platformArgument || !environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return SessionPlatform::AsChosen;
    if (!environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return SessionPlatform::X11;
    if (!environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return SessionPlatform::AsQtPicks;
    return SessionPlatform::None;
}
