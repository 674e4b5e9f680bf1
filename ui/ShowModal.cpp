// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/ShowModal.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {
QWidget* windowBelow(const QWidget* window)
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
        return modal;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(top) && top->isVisible())
            return top;
    }
    return nullptr;
}

// Secondary windows open in the middle of the screen; Qt would centre a window over its
// transient parent. The frame is taken to be as wide as the window's below.
void centreOnScreen(QWidget* window, const QWidget* below)
{
    const QScreen* screen = below ? below->screen() : window->screen();
    if (!screen)
        return;
    QSize outer = window->size();
    if (below)
        outer += below->frameGeometry().size() - below->geometry().size();
    window->move(screen->availableGeometry().center() -
                 QPoint(outer.width() / 2, outer.height() / 2));
}
} // namespace

void showModal(QWidget* window)
{
    QWidget* below = windowBelow(window);
    window->setWindowModality(Qt::WindowModal);
    window->winId();
    window->windowHandle()->setTransientParent(below ? below->windowHandle() : nullptr);
    // A window kept between showings stays where it was last put.
    if (!window->testAttribute(Qt::WA_Moved))
        centreOnScreen(window, below);
    window->show();
    window->raise();
    window->activateWindow();
}
