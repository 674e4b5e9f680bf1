#include "ui/ShowModal.h"

#include <QApplication>
#include <QMainWindow>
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
} // namespace

void showModal(QWidget* window)
{
    QWidget* below = windowBelow(window);
    window->setWindowModality(Qt::WindowModal);
    window->winId();
    window->windowHandle()->setTransientParent(below ? below->windowHandle() : nullptr);
    window->show();
    window->raise();
    window->activateWindow();
}
