// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The main window as the monitoring and configuration code sees it. TForm1 implements it;
// tests use a fake. It sits here, below both monitor/ and config/, because both talk to it.
class MainWindowView
{
public:
    virtual ~MainWindowView() = default;

    // lxEventList: ten lines, line s showing slot s.
    virtual QString lineText(int slot) const = 0;
    // Setting a line's text removes its mark without running the check-mark reaction.
    virtual void setLineText(int slot, const QString& text) = 0;
    virtual bool isChecked(int slot) const = 0;
    // A real change of the mark runs the check-mark reaction once, directly, so that its errors
    // reach the caller; an equal value reports nothing.
    virtual void setChecked(int slot, bool checked) = 0;
    virtual int selectedLine() const = 0;
    // From now on, changes of marks run lxEventListStateChange.
    virtual void attachStateChange() = 0;

    // Common settings: edLogName and cbAutoTray.
    virtual QString logName() const = 0;
    virtual void setLogName(const QString& name) = 0;
    virtual bool autoTray() const = 0;
    // A change of the box runs cbAutoTrayClick, as a user's click would.
    virtual void setAutoTray(bool checked) = 0;

    // Editor.
    virtual void setLastCheckCaption(const QString& text) = 0;
    virtual void lxEventListClick() = 0;

    // Actions that need the desktop.
    virtual void messageBeep() = 0;
    virtual void MessageShow(int slot) = 0;
    virtual void setTrayAnimated(bool animated) = 0;
    // Autotray: hides the main window, or waits a while for a notification area to hide it in.
    virtual void hideAtStart() = 0;
};
