// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Application.h"

#include <QMessageBox>
#include <QString>

// What a message box of the tool shows, and how. Every box has one OK button and is deleted once
// closed.
struct Message
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text{};
    // The box goes with its owner. One without an owner shows while the main window is hidden, and
    // goes when the tool ends.
    QWidget* owner = nullptr;
    QString title = ApplicationTitle;
    // The box's object name, by which it can be found again.
    QString name{};
    // The text as it is, even where it looks like markup.
    bool plainText = false;
    // Modal as showModal shows a window, without holding the tool up; or else beside the other
    // windows, which stay usable.
    bool modal = true;
};

// Shows the box and hands it back, still open.
QMessageBox* showMessage(const Message& message);
