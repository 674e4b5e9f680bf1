// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/GraphicalSession.h"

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
