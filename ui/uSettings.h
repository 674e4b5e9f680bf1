#pragma once

#include "config/Settings.h"
#include "model/EventTable.h"
#include "monitor/Actions.h"
#include "monitor/FileChecker.h"
#include "monitor/MainView.h"
#include "monitor/Scheduler.h"
#include "platform/MediaPlayer.h"
#include "platform/TimerList.h"

#include <QDeadlineTimer>
#include <QMainWindow>

class CheckListBox;
class EditButton;
class FileDialog;
class FlatButton;
class FlatMenuStyle;
class HoverLabel;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QSoundEffect;
class RadioGroup;
class SpinEdit;
class TfrmMsg;
class TrayIcon;
class QTimer;

// The main window: the event list, the editor, the common settings and the menus. It owns the
// timers, the sound player and the tray icon, and wires the widgets to the monitoring and
// configuration code.
class TForm1 : public QMainWindow, public MainView
{
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The notification window, built right after the main window.
    void setNotificationWindow(TfrmMsg* window) { frmMsg = window; }

    EventTable& eventTable() { return m_table; }
    TimerList& timerList() { return m_timerList; }

    // MainView
    QString lineText(int slot) const override;
    void setLineText(int slot, const QString& text) override;
    bool isChecked(int slot) const override;
    void setChecked(int slot, bool checked) override;
    int selectedLine() const override;
    void selectLine(int slot) override;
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

    // Start-up and shutdown
    void FormCreate();
    void StartTimerTimer();
    void mn1ExitClick();

    // Configuration
    void LoadIni(bool commonOnly) { m_settings.LoadIni(commonOnly); }
    void WriteIni() { m_settings.WriteIni(); }
    void WriteCommonIni() { m_settings.WriteCommonIni(); }

    // Monitoring
    void FileCheck(int n) { m_checker.FileCheck(n); }
    void WriteLog(int n) { m_checker.WriteLog(n); }
    void FillTimer(int slot) { m_scheduler.FillTimer(slot); }
    void lxEventListStateChange(int index) { m_scheduler.lxEventListStateChange(index); }

    // Editor
    void FillPanel1();
    void Panel1Clear();
    void edEventNameChange();
    void sbSaveToBlack();
    void sbSaveClick();
    void pm1DeleteEventClick();
    void edFileNameButtonClick();
    void edPlayNameButtonClick();
    void edActionButtonClick();
    void edLogNameButtonClick();
    void edLogNameExit();
    void cbAutoTrayClick();
    void RxLabel7MouseEnter(QLabel* label);
    void RxLabel7MouseLeave(QLabel* label);

    // Notification and sound
    void mn1EventListClick();
    void sbStopPlayClick();

    // Tray, log viewer and About box
    void mn1HideClick();
    void pm2RestoreClick();
    void Viewlog1Click();
    void mn1AboutClick();

    // Controls the rest of the tool reads and sets.
    CheckListBox* lxEventList = nullptr;
    QLineEdit* edLogName = nullptr;
    QCheckBox* cbAutoTray = nullptr;
    QLabel* lbLastCheck = nullptr;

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
    void endAutoTrayWait();
    HoverLabel* addLabel(const QString& name, const QString& caption, QWidget* panel,
                         const QRect& place);
    FileDialog* saveDialog();
    FileDialog* openDialog();
    // Runs a file dialog on a field: its text is the initial name, a confirmed name replaces it.
    void pickFile(FileDialog* dialog, QLineEdit* field);

    // Editor and common settings
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QLineEdit* edEventName = nullptr;
    QCheckBox* cbAutoStart = nullptr;
    QCheckBox* cbCycled = nullptr;
    EditButton* edFileName = nullptr;
    RadioGroup* rbFileExists = nullptr;
    SpinEdit* edPeriod = nullptr;
    QCheckBox* cbMessageBox = nullptr;
    EditButton* edPlayName = nullptr;
    EditButton* edAction = nullptr;
    FlatButton* sbSave = nullptr;
    FlatButton* sbStopPlay = nullptr;
    FileDialog* SaveDlg1 = nullptr;
    FileDialog* OpDlg1 = nullptr;
    QMenu* pm1 = nullptr;
    FlatMenuStyle* m_menuStyle = nullptr;
    bool m_selectingLine = false;

    EventTable m_table;
    TimerList m_timerList;
    MediaPlayer m_mediaPlayer;
    Actions m_actions;
    FileChecker m_checker;
    Scheduler m_scheduler;
    Settings m_settings;
    TfrmMsg* frmMsg = nullptr;

    bool m_created = false;
    bool m_startPassPending = false;
    bool m_stateChangeAttached = false;

    // Autotray's wait for a notification area that comes up after the tool: it runs out
    // AutoTrayPatience after the window was built.
    QDeadlineTimer m_autoTrayDeadline;
    QTimer* m_autoTrayWait = nullptr;

    // The beep: a short sound of our own, apart from the event sounds so it never cuts one off.
    QSoundEffect* m_beep = nullptr;
    // Set by the first showing of the notification window, kept for the rest of the run.
    bool m_msgStaysOnTop = false;
};
