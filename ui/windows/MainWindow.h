// SPDX-License-Identifier: GPL-3.0-or-later

// ui/windows: the main window and every window it opens, and how a window is shown.

#pragma once

#include "config/Settings.h"
#include "model/EventTable.h"
#include "model/MainWindowView.h"
#include "monitor/Monitor.h"
#include "platform/MediaPlayer.h"
#include "platform/TimerList.h"
#include "platform/Worker.h"
#include "ui/widgets/ShownText.h"

#include <QMainWindow>

class AutoTrayWait;
class CheckListBox;
class Clock;
class EventEditor;
class FlatButton;
class FlatMenuStyle;
class QCheckBox;
class QFrame;
class QLineEdit;
class QMenu;
class QSoundEffect;
class TfrmMsg;
class TrayIcon;

// The main window: the event list, the editor, the common settings and the menus. It owns the
// timers, the sound player and the tray icon, and wires the widgets to the monitoring and
// configuration code.
class TForm1 : public QMainWindow, public MainWindowView
{
    Q_OBJECT

public:
    // Without a clock the timers run on a steady clock of their own.
    explicit TForm1(Clock* clock = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    // The notification window, built right after the main window.
    void setNotificationWindow(TfrmMsg* window) { frmMsg = window; }

    EventTable& eventTable() { return m_table; }
    TimerList& timerList() { return m_timerList; }
    Monitor& monitor() { return m_monitor; }

    // MainWindowView
    QString lineText(int slot) const override;
    void setLineText(int slot, const QString& text) override;
    bool isChecked(int slot) const override;
    void setChecked(int slot, bool checked) override;
    int selectedLine() const override;
    void attachStateChange() override;
    QString logName() const override;
    void setLogName(const QString& name) override;
    bool autoTray() const override;
    void setAutoTray(bool checked) override;
    void setLastCheckCaption(const QString& text) override;
    void lxEventListClick() override;
    void messageBeep() override;
    void MessageShow(int slot) override;
    void setTrayAnimated(bool animated) override;
    void hideAtStart() override;

    // Selects a line without running the list's click.
    void selectLine(int slot);

    // Start-up and shutdown
    void FormCreate();
    void mn1ExitClick();

    // Editor
    void FillPanel1();
    void sbSaveToBlack();
    void sbSaveClick();
    void pm1DeleteEventClick();
    Task<> edLogNameButtonClick();
    void edLogNameExit();
    void cbAutoTrayClick();

    // Notification and sound
    void mn1EventListClick();
    void sbStopPlayClick();

    // Tray, log viewer and About box
    void mn1HideClick();
    void pm2RestoreClick();
    // Each shows its window once it has read what the window shows; asked again meanwhile, it
    // does nothing more.
    Task<> Viewlog1Click();
    Task<> mn1AboutClick();

    CheckListBox* lxEventList = nullptr;
    QLineEdit* edLogName = nullptr;
    QCheckBox* cbAutoTray = nullptr;

    // The tray icon and its menu.
    TrayIcon* RxTray = nullptr;
    QMenu* pm2 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void buildEditor();
    void buildCommonSettings();
    void buildMenus();
    void buildTray();
    void trayAreaChanged(bool hasArea);

    // The editor and the common settings
    EventEditor* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    FlatButton* sbStopPlay = nullptr;
    QMenu* pm1 = nullptr;
    FlatMenuStyle* m_menuStyle = nullptr;
    bool m_selectingLine = false;
    // edLogName shows the beginning of a long log file name only.
    ShownValue m_logName;

    EventTable m_table;
    TimerList m_timerList;
    // Where everything that may block runs: the checks' searches, the log, the sound's file,
    // the commands' starts, the viewer's and the About box's reading.
    Worker m_worker;
    MediaPlayer m_mediaPlayer;
    Monitor m_monitor;
    Settings m_settings;
    TfrmMsg* frmMsg = nullptr;

    bool m_stateChangeAttached = false;

    // Made as the window is built, whose start its patience counts from.
    AutoTrayWait* m_autoTrayWait = nullptr;

    // The beep: a short sound of our own, apart from the event sounds so it never cuts one off.
    QSoundEffect* m_beep = nullptr;
    bool m_viewerOpening = false;
    bool m_aboutOpening = false;
};
