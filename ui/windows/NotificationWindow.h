// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/windows/ShowModal.h"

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

    // Shows the window for the menu, or unbidden for a notification. The first showing is an
    // ordinary modal window until it ends; after it, or once a notification comes while the window
    // shows, the window stays on top for the rest of the run. Shown already, it only goes on top.
    void popUp(Showing showing = Showing::Asked);
    // Ends the modal showing and empties the list.
    void sbClearMsgClick();

    QFrame* pnControl = nullptr;
    QToolButton* sbClearMsg = nullptr;
    QFrame* pnMsg = nullptr;
    // Its horizontal scroll range is the pixel width of the widest line plus that of "x".
    QListWidget* lxMsg = nullptr;

private:
    // From now on above other windows, at once even while shown.
    void stayOnTop();

    bool m_staysOnTop = false;
};
