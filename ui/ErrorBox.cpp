#include "ui/ErrorBox.h"

#include "platform/Application.h"
#include "platform/ErrorReport.h"
#include "ui/ShowModal.h"

#include <QApplication>
#include <QMessageBox>

namespace {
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
    auto* box = new QMessageBox(QMessageBox::Critical, ApplicationTitle, text, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    box->setObjectName(BoxName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Owned by nobody, so that it shows while the main window is hidden; a box still open when
    // the tool ends goes with it.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, box, [box] { delete box; });
    QObject::connect(box, &QDialog::finished, box, [text] { reportDismissed(text); });
    showModal(box);
}
