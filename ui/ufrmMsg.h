#pragma once

#include <QDialog>

class QListWidget;

// The notification window: the events that fired with a notification, newest first.
class TfrmMsg : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmMsg(QWidget* parent = nullptr);

    QListWidget* lxMsg = nullptr;
};
