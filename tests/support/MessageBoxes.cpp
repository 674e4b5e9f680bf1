// SPDX-License-Identifier: GPL-3.0-or-later

#include "MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

QList<QMessageBox*> shownMessageBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            boxes.append(box);
    return boxes;
}

QMessageBox* shownMessageBox(const QString& text)
{
    for (QMessageBox* box : shownMessageBoxes())
        if (box->text() == text)
            return box;
    return nullptr;
}

QMessageBox* modalMessageBox()
{
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}
