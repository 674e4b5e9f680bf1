// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

// Shows a window modally without an event loop of its own: it returns at once, and the checks,
// the timers and the tray icon go on while the window is open. The windows of the tool that were
// shown below it take no input until it closes: it is made transient for the last modal window
// still open, or else for the shown main window, and blocks that window and each below it. Qt's
// application modality would block the tray icon too, whose menu must stay usable.
void showModal(QWidget* window);
