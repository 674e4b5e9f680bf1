#pragma once

class QWidget;

// Makes window, a top-level window of its own, known to the window manager as a dialog, anew
// after each change of its flags. It stays nobody's transient: a transient dialog shares its
// owner's taskbar button, which is gone while the main window is hidden.
void declareOwnDialog(QWidget* window);
