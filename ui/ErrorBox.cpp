#include "ui/ErrorBox.h"

#include "platform/Application.h"

#include <QMessageBox>

void showErrorBox(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
}
