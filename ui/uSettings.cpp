#include "ui/uSettings.h"

#include "platform/Application.h"
#include "platform/ErrorReport.h"
#include "platform/LocaleTexts.h"
#include "ui/CheckListBox.h"
#include "ui/ufrmMsg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSoundEffect>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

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

void TForm1::buildTray() {}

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

void TForm1::messageBeep()
{
    if (!m_beep) {
        Q_INIT_RESOURCE(sounds);
        m_beep = new QSoundEffect(this);
        m_beep->setSource(QUrl(QStringLiteral("qrc:/sounds/beep.wav")));
    }
    // Most desktops mute the X bell, so it only stands in when our sound cannot load.
    if (m_beep->status() == QSoundEffect::Error) {
        QApplication::beep();
        return;
    }
    m_beep->play();
}

void TForm1::MessageShow(int slot)
{
    const QString line = timeText(QTime::currentTime()) + QStringLiteral("   ") +
                         m_table.record(slot).line(Field::Name);
    if (frmMsg->lxMsg->count() > 0)
        frmMsg->lxMsg->insertItem(0, line);
    else
        frmMsg->lxMsg->addItem(line);
    mn1EventListClick();
}

void TForm1::setTrayAnimated(bool) {}

void TForm1::mn1HideClick() {}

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

void TForm1::mn1EventListClick()
{
    // A firing that arrives while the window is open only adds its line: one modal loop at a time.
    if (!frmMsg->isVisible())
        frmMsg->exec();
    if (m_msgStaysOnTop)
        return;
    m_msgStaysOnTop = true;
    // setWindowFlags would hide the window, which ends a modal showing in progress; changing the
    // flag on the native window keeps it open and lifts it at once.
    const Qt::WindowFlags flags = frmMsg->windowFlags() | Qt::WindowStaysOnTopHint;
    frmMsg->overrideWindowFlags(flags);
    if (QWindow* window = frmMsg->windowHandle())
        window->setFlags(flags);
}

void TForm1::sbStopPlayClick()
{
    m_mediaPlayer.close();
}

// ---- Tray, log viewer and About box ----

void TForm1::pm2RestoreClick() {}

void TForm1::Viewlog1Click() {}

void TForm1::mn1AboutClick() {}
