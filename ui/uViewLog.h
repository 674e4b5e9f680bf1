#pragma once

#include <QDialog>
#include <QStringList>

class FlatButton;
class QFrame;
class QListWidget;

// The event log viewer: the lines of the log file as they were when it opened, for reading only.
class TfrmViewLog : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmViewLog(QWidget* parent = nullptr);

    // One entry per line; the list scrolls sideways as far as the widest line and one "x".
    void setLines(const QStringList& lines);

    QFrame* Panel1 = nullptr;
    FlatButton* sbExit = nullptr;
    QListWidget* lxViewLog = nullptr;

private:
    class EntryDelegate;
    EntryDelegate* m_entryDelegate = nullptr;
};
