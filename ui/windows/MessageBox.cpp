// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/windows/MessageBox.h"

#include "ui/windows/ShowModal.h"

#include <QApplication>

QMessageBox* showMessage(const Message& message)
{
    auto* box =
        new QMessageBox(message.icon, message.title, message.text, QMessageBox::Ok, message.owner);
    if (message.plainText)
        box->setTextFormat(Qt::PlainText);
    box->setObjectName(message.name);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // With no owner nothing else deletes it when the tool ends while it is open.
    if (!message.owner)
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, box, [box] { delete box; });
    if (message.modal) {
        showModal(box);
    } else {
        box->setWindowModality(Qt::NonModal);
        box->show();
    }
    return box;
}
