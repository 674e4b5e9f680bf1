#pragma once

#include <QDialog>

class QFrame;
class QListWidget;
class QToolButton;

// The notification window: the events that fired with a notification, newest first. Built
// hidden at start and kept, so its lines survive between showings; only Clear removes them.
class TfrmMsg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int LineHeight = 13;

    explicit TfrmMsg(QWidget* parent = nullptr);

    // Ends the modal showing and empties the list.
    void sbClearMsgClick();
    // From now on above other windows, at once even while shown.
    void stayOnTop();

    QFrame* pnControl = nullptr;
    QToolButton* sbClearMsg = nullptr;
    QFrame* pnMsg = nullptr;
    // Its horizontal scroll range is the pixel width of the widest line plus that of "x".
    QListWidget* lxMsg = nullptr;
};
