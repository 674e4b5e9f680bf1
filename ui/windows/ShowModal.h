// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

// Why a window shows: the user asked for it, or it comes of itself, as a firing's notification.
enum class Showing
{
    Asked,
    Unbidden,
};

// Shows a window modally without an event loop of its own: it returns at once, and the checks,
// the timers and the tray icon go on while the window is open. The windows of the tool that were
// shown below it take no input until it closes: it is made transient for the last modal window
// still open, or else for the shown main window, and blocks that window and each below it. Qt's
// application modality would block the tray icon too, whose menu must stay usable. The window
// manager and the taskbars learn that owner too; shown while the main window is hidden, the
// window is nobody's and keeps a taskbar button of its own.
//
// A window that comes unbidden while another program has the focus shows on top without taking
// the focus, and asks for attention with the tool's taskbar button. It blocks the windows below it
// all the same, and the first of them to get the focus hands it on to the window.
void showModal(QWidget* window, Showing showing = Showing::Asked);
