// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>

class QMessageBox;
class QString;

// The message boxes on show, modal or not, in the order of the top-level windows.
QList<QMessageBox*> shownMessageBoxes();

// The message box on show with this text, or null.
QMessageBox* shownMessageBox(const QString& text);

// The active modal window when it is a message box, or null.
QMessageBox* modalMessageBox();
