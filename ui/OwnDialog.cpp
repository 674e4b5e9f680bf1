// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/OwnDialog.h"

#include <QWidget>

void declareOwnDialog(QWidget* window)
{
    // Qt writes the type only onto a native window that exists, and only when the attribute
    // changes; the window keeps it through later showings, not through a change of its flags.
    window->createWinId();
    window->setAttribute(Qt::WA_X11NetWmWindowTypeDialog, false);
    window->setAttribute(Qt::WA_X11NetWmWindowTypeDialog);
}
