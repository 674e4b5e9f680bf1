// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProcessEnvironment>
#include <QStringList>

#include <vector>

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

// sessionPlatform's choice for this process, less what does not answer: an X server that is gone
// leaves Wayland where there is one, and a Wayland name left behind by an ended session, which
// would make Qt abort, leaves none.
SessionPlatform answeringPlatform(const QStringList& arguments);

// The command line Qt starts with on that platform, ended by a null pointer: the tool's own, with
// "-platform xcb" put in for X11, which keeps the design's centred windows and the notification
// window on top where Wayland is there too. Asked for by argument, not by QT_QPA_PLATFORM, so
// that the commands the tool starts do not inherit the choice.
std::vector<char*> qtArguments(int argc, char* argv[], SessionPlatform platform);
