#pragma once

#include <QPixmap>

// The small button pictures of the main window, drawn from pixel maps kept in the code.
QPixmap openFolderPicture();
QPixmap diskettePicture();
QPixmap stopPlayPicture();
