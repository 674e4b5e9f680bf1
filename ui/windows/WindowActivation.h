// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/SingleInstance.h"

class QWidget;
class QWindow;

// Shows, raises and activates a top-level window for a launcher that started the tool again,
// passing on the launcher's token so that a window manager that prevents focus stealing lets
// the window take the focus, and ending the launcher's start-up feedback.
void bringForward(QWidget* window, const SingleInstance::Tokens& tokens);

// Tells the window manager what window, a top-level window, is: an ordinary window when it can be
// minimised (the log viewer), else a dialog. Qt writes the type from the window's flags at each
// change of them, and a window with an owner is typed a dialog to them (ui/windows/ShowModal), so
// this is done anew after each change.
void declareWindowType(QWidget* window);

// Has window, which is hidden, ask for attention from the moment it is mapped: Qt adds its own
// states to the one it has then. A taskbar may decide once, as the window comes, whether a
// transient gets a button of its own, and tint2 looks at the owner only for a window with a state.
void demandAttentionOnMap(QWidget* window);

// Sets or clears the urgency hint of a shown window, which window managers and panels that do not
// read the attention state above take as the same request (on X11; elsewhere nothing).
void setUrgencyHint(QWindow* window, bool urgent);

// Whether the window manager names a window of another program the active one (on X11; elsewhere
// the tool cannot tell, and this is false).
bool anotherProgramIsActive();
