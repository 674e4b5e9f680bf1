// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>

#include <memory>

class QApplication;

// The face every window is designed for, "MS Sans Serif" 11 pixels high. Where it is missing,
// faces of about its width stand in, so captions fit their designed places.
QFont designFont();

// How much larger than designed the windows are drawn for the desktop's general font: by as much
// as that font is larger than a desktop's usual one, and never smaller.
qreal designScale(const QFont& generalFont);

// Qt's application, with the design grown by designScale of the desktop's general font in Qt's
// own scale factor, so that every place, size, picture and font of the design grows alike.
std::unique_ptr<QApplication> startApplication(int& argc, char** argv);
