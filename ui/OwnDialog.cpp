#include "ui/OwnDialog.h"

#include <QWidget>

void declareOwnDialog(QWidget* window)
{
    // Qt writes the type only onto a native window that exists; it keeps it through later
    // showings and flag changes.
    window->createWinId();
    window->setAttribute(Qt::WA_X11NetWmWindowTypeDialog);
}
