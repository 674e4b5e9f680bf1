#include "ui/ufrmMsg.h"

#include <QListWidget>
#include <QVBoxLayout>

TfrmMsg::TfrmMsg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMsg"));
    setWindowTitle(QStringLiteral("Quillstead event list"));
    lxMsg = new QListWidget(this);
    lxMsg->setObjectName(QStringLiteral("lxMsg"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lxMsg);
}
