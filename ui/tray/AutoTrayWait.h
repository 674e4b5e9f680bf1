// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDeadlineTimer>
#include <QObject>

class QTimer;

// Autotray's hiding of the main window at start: at once when the desktop has a notification
// area, else as soon as one comes up, until half a minute after this was made. A wait that runs
// out says so on standard error; the window then stays visible.
class AutoTrayWait : public QObject
{
    Q_OBJECT

public:
    explicit AutoTrayWait(QObject* parent = nullptr);

    // Hides the window now when there is an area, or waits for one.
    void start(bool hasArea);
    // Ends the wait without hiding: the user has shown or hidden the window, or unticked Autotray.
    void stop();
    // The notification area came or went.
    void areaChanged(bool hasArea);

Q_SIGNALS:
    void hideWindow();

private:
    QDeadlineTimer m_deadline;
    QTimer* m_timer = nullptr;
};
