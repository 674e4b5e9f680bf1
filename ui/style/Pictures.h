// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

class QPainter;

// The small button pictures of the main window, painted for the pixel ratio of the screen they
// are shown on; their one size (availableSizes) is their size on a screen of ratio 1.
QIcon openFolderPicture();
QIcon diskettePicture();
QIcon stopPlayPicture();

// The dish antenna: grey on a black stand, or lit yellow with a yellow beam, edged in white so
// that it shows on a dark panel; 32 x 32 pixels in the sixteen standard colours, with a 64 x 64
// rendering for high-density screens.
QIcon dishIcon(bool lit);

// The same picture at size x size pixels; the application icons of the desktop theme are made
// from it. Needs no display.
QImage dishImage(int size, bool lit);

// Paints that picture in a size x size square at the painter's origin: the scalable icon is
// drawn with it.
void paintDish(QPainter& painter, qreal size, bool lit);
