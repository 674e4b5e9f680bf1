// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Task.h"

#include <QDialog>

class FlatButton;
class QFrame;
class QListView;
class Worker;

// The event log viewer: the lines of the log file as they were when it opened, for reading only.
class TfrmViewLog : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmViewLog(QWidget* parent = nullptr);
    ~TfrmViewLog() override;

    // One entry per line of the file, which stays open while the window shows it; the list scrolls
    // sideways as far as the widest line and one "x". The file is read through on the worker.
    // Raises "Cannot open file %s".
    Task<> openLog(const QString& fileName, Worker& worker);

    QFrame* Panel1 = nullptr;
    FlatButton* sbExit = nullptr;
    QListView* lxViewLog = nullptr;

private:
    class Lines;
    class EntryDelegate;
    Lines* m_lines = nullptr;
    EntryDelegate* m_entryDelegate = nullptr;
};
