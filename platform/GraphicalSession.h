// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProcessEnvironment>
#include <QStringList>

// Which of Qt's platforms the tool starts on, decided before Qt picks one itself.
enum class SessionPlatform
{
    AsChosen,  // the user chose (QT_QPA_PLATFORM, -platform or -display): that always wins
    X11,       // an X server is there, XWayland included: windows can be placed and kept on top
    AsQtPicks, // Wayland alone
    None,      // no graphical session at all
};

SessionPlatform sessionPlatform(const QStringList& arguments,
                                const QProcessEnvironment& environment);
