#include "ModalWindow.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

bool whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& inspect)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll.stop();
            seen = true;
            QPointer<QWidget> window = modal;
            inspect(modal);
            if (window && window->isVisible())
                window->close();
        }
    });
    poll.start();
    open();
    return seen;
}
