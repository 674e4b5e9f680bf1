// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

// Makes window, a top-level window of its own, known to the window manager as a dialog, anew
// after each change of its flags. It has no owner: shown while the main window is hidden it is
// nobody's transient and keeps a taskbar button of its own (a transient dialog shares its
// owner's button, which is gone then).
void declareOwnDialog(QWidget* window);
