// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/windows/ErrorBox.h"

#include "platform/ErrorReport.h"
#include "ui/windows/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {
// Shows an error text in a message box unless a visible box of this name already holds the same
// text. The application's open windows serve as the record of what is showing, so no separate list
// has to be kept in step.
const QString BoxName = QStringLiteral("ErrorBox");

bool alreadyShown(const QString& text)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const auto* box = qobject_cast<QMessageBox*>(window);
        if (box && box->objectName() == BoxName && box->isVisible() && box->text() == text)
            return true;
    }
    return false;
}
} // namespace

void showErrorBox(const QString& text)
{
    if (alreadyShown(text))
        return;
    // Owned by nobody, so that it shows while the main window is hidden.
    QMessageBox* box = showMessage(
        {.icon = QMessageBox::Critical, .text = text, .name = BoxName, .plainText = true});
    // The lambda keeps its own copy of the text, which it needs long after this call returned.
    QObject::connect(box, &QDialog::finished, box, [text] { reportDismissed(text); });
}
