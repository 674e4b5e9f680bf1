#include "ui/uSettings.h"

#include "platform/Application.h"
#include "platform/ErrorReport.h"
#include "platform/TextFile.h"
#include "ui/CheckListBox.h"
#include "ui/TrayIcon.h"
#include "ui/uAbout.h"
#include "ui/uViewLog.h"
#include "ui/ufrmMsg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent)
    , m_actions(m_table, *this, m_mediaPlayer)
    , m_checker(m_table, *this, m_timerList, m_actions)
    , m_scheduler(m_table, *this, m_timerList, m_mediaPlayer, m_checker)
    , m_settings(m_table, *this)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ApplicationTitle);
    m_timerList.setObjectName(QStringLiteral("TimerList"));
    m_mediaPlayer.setObjectName(QStringLiteral("MediaPlayer"));

    // The start-up timer counts from the building of the window.
    m_timerList.setHandler(TimerList::StartTimerHandle, [this] { StartTimerTimer(); });
    m_timerList.setInterval(TimerList::StartTimerHandle, 500);
    m_timerList.setCycled(TimerList::StartTimerHandle, false);
    m_timerList.setEnabled(TimerList::StartTimerHandle, true);

    buildWindow();
    buildTray();

    // An error stops the creation sequence, but a line must still be selected.
    catchAndReport([this] { FormCreate(); });
    if (selectedLine() < 0)
        selectLine(0);
    m_created = true;
    // A start-up timer that fell due during the reading runs once the event loop is entered,
    // when the window is shown and the notification window exists.
    if (m_startPassPending)
        QTimer::singleShot(0, this, [this] { catchAndReport([this] { StartTimerTimer(); }); });
}

TForm1::~TForm1()
{
    m_timerList.setActive(false);
}

void TForm1::buildWindow()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    lxEventList = new CheckListBox(central);
    lxEventList->setObjectName(QStringLiteral("lxEventList"));
    edLogName = new QLineEdit(central);
    edLogName->setObjectName(QStringLiteral("edLogName"));
    cbAutoTray = new QCheckBox(QStringLiteral("Autotray"), central);
    cbAutoTray->setObjectName(QStringLiteral("cbAutoTray"));
    lbLastCheck = new QLabel(central);
    lbLastCheck->setObjectName(QStringLiteral("lbLastCheck"));
    layout->addWidget(lxEventList);
    layout->addWidget(lbLastCheck);
    layout->addWidget(edLogName);
    layout->addWidget(cbAutoTray);
    setCentralWidget(central);

    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("File1"));
    QAction* exit = file->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("mn1Exit"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(exit, &QAction::triggered, this,
            [this] { catchAndReport([this] { mn1ExitClick(); }); });

    connect(cbAutoTray, &QCheckBox::toggled, this,
            [this] { catchAndReport([this] { cbAutoTrayClick(); }); });
}

void TForm1::buildTray()
{
    pm2 = new QMenu(this);
    pm2->setObjectName(QStringLiteral("pm2"));
    const auto addItem = [this](const char* name, const char* caption, void (TForm1::*handler)()) {
        QAction* item = pm2->addAction(QLatin1String(caption));
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this,
                [this, handler] { catchAndReport([this, handler] { (this->*handler)(); }); });
    };
    addItem("pm2Restore", "Restore", &TForm1::pm2RestoreClick);
    addItem("Eventlist1", "Event list", &TForm1::mn1EventListClick);
    pm2->addSeparator()->setObjectName(QStringLiteral("N2"));
    addItem("pm2About", "About", &TForm1::mn1AboutClick);
    pm2->addSeparator()->setObjectName(QStringLiteral("N4"));
    addItem("pm2Exit", "Exit", &TForm1::mn1ExitClick);

    RxTray = new TrayIcon(this);
    RxTray->setContextMenu(pm2);
    connect(RxTray, &TrayIcon::doubleClicked, this,
            [this] { catchAndReport([this] { pm2RestoreClick(); }); });
    RxTray->show();
}

// ---- Start-up and shutdown ----

void TForm1::FormCreate()
{
    for (int slot = 0; slot < EventTable::SlotCount; ++slot)
        lxEventList->addLine(QString());
    m_checker.AnimationArmed = true;
    processPendingMessages();
    LoadIni(true);
    processPendingMessages();
    LoadIni(false);
    selectLine(0);
    lxEventListClick();
}

void TForm1::StartTimerTimer()
{
    // The pass reads every record, so it waits for the creation sequence however long it takes.
    if (!m_created) {
        m_startPassPending = true;
        return;
    }
    m_startPassPending = false;
    m_scheduler.StartTimerTimer();
}

// exit() rather than quit(): quit() would first ask every window to close, and a window may
// refuse.
void TForm1::mn1ExitClick()
{
    m_timerList.setActive(false);
    QCoreApplication::exit(0);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    event->accept();
    QCoreApplication::exit(0);
}

// ---- MainView ----

QString TForm1::lineText(int slot) const
{
    return lxEventList->item(slot)->text();
}

void TForm1::setLineText(int slot, const QString& text)
{
    lxEventList->setLineText(slot, text);
}

bool TForm1::isChecked(int slot) const
{
    return lxEventList->isChecked(slot);
}

void TForm1::setChecked(int slot, bool checked)
{
    lxEventList->setChecked(slot, checked);
}

int TForm1::selectedLine() const
{
    return lxEventList->currentRow();
}

void TForm1::selectLine(int slot)
{
    lxEventList->setCurrentRow(slot);
}

void TForm1::attachStateChange()
{
    if (m_stateChangeAttached)
        return;
    m_stateChangeAttached = true;
    connect(lxEventList, &CheckListBox::stateChange, this, [this](int index) {
        catchAndReport([this, index] { lxEventListStateChange(index); });
    });
}

QString TForm1::logName() const
{
    return edLogName->text();
}

void TForm1::setLogName(const QString& name)
{
    edLogName->setText(name);
}

bool TForm1::autoTray() const
{
    return cbAutoTray->isChecked();
}

void TForm1::setAutoTray(bool checked)
{
    if (cbAutoTray->isChecked() == checked)
        return;
    {
        const QSignalBlocker blocker(cbAutoTray);
        cbAutoTray->setChecked(checked);
    }
    // Runs the click handler as a click would, but lets a refused write reach the caller: at
    // start-up it stops the reading.
    cbAutoTrayClick();
}

void TForm1::setLastCheckCaption(const QString& text)
{
    lbLastCheck->setText(text);
}

void TForm1::lxEventListClick()
{
    FillPanel1();
}

void TForm1::messageBeep() {}

void TForm1::MessageShow(int) {}

void TForm1::setTrayAnimated(bool animated)
{
    RxTray->setAnimated(animated);
}

void TForm1::mn1HideClick()
{
    // Without a notification area nothing could bring the window back. Qt notices one that
    // appears later, and hiding works from then on.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        static bool reported = false;
        if (!reported)
            std::fputs("Quillstead: no notification area; the main window stays visible.\n",
                       stderr);
        reported = true;
        return;
    }
    hide();
}

// ---- Editor ----

void TForm1::FillPanel1() {}

void TForm1::Panel1Clear() {}

void TForm1::edEventNameChange() {}

void TForm1::sbSaveToBlack() {}

void TForm1::sbSaveClick() {}

void TForm1::pm1DeleteEventClick() {}

void TForm1::edLogNameExit()
{
    WriteCommonIni();
}

void TForm1::cbAutoTrayClick()
{
    WriteCommonIni();
}

// ---- Notification and sound ----

void TForm1::mn1EventListClick() {}

void TForm1::sbStopPlayClick()
{
    m_mediaPlayer.close();
}

// ---- Tray, log viewer and About box ----

void TForm1::pm2RestoreClick()
{
    if (!isVisible())
        show();
}

void TForm1::Viewlog1Click()
{
    const QString fileName = edLogName->text();
    const QFileInfo file(fileName);
    if (!file.exists() || file.isDir()) {
        // Owner-less and not modal, so the main window stays usable while it is open.
        auto* box = new QMessageBox(QMessageBox::NoIcon, ApplicationTitle,
                                    QStringLiteral("Log file not found"), QMessageBox::Ok);
        box->setObjectName(QStringLiteral("LogNotFoundBox"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->show();
        return;
    }
    TfrmViewLog frmViewLog;
    frmViewLog.setLines(readTextFileLines(fileName));
    frmViewLog.exec();
}

void TForm1::mn1AboutClick()
{
    TAboutBox AboutBox;
    // The running program's own file, even when it has been replaced on disk since it started.
    AboutBox.showVersion(QStringLiteral("/proc/self/exe"));
    AboutBox.exec();
}
