#pragma once

#include <QFont>

// The face every window is designed for, "MS Sans Serif" 11 pixels high. Where it is missing,
// faces of about its width stand in, so captions fit their designed places.
QFont designFont();
