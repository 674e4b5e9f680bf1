// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/windows/MainWindow.h"

#include "platform/Application.h"
#include "platform/ErrorReport.h"
#include "platform/LocaleTexts.h"
#include "platform/TextFile.h"
#include "platform/VersionRecord.h"
#include "ui/style/DesignFont.h"
#include "ui/style/FlatMenuStyle.h"
#include "ui/style/Pictures.h"
#include "ui/style/Placement.h"
#include "ui/tray/AutoTrayWait.h"
#include "ui/tray/TrayIcon.h"
#include "ui/widgets/CheckListBox.h"
#include "ui/widgets/EditButton.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/HoverLabel.h"
#include "ui/windows/AboutBox.h"
#include "ui/windows/EventEditor.h"
#include "ui/windows/LogViewer.h"
#include "ui/windows/MessageBox.h"
#include "ui/windows/NotificationWindow.h"
#include "ui/windows/ShowModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalBlocker>
#include <QSoundEffect>

TForm1::TForm1(Clock* clock, QWidget* parent)
    : QMainWindow(parent)
    , m_timerList(clock)
    , m_mediaPlayer(m_worker)
    , m_monitor(m_table, *this, m_timerList, m_mediaPlayer, m_worker)
    , m_settings(m_table, *this)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ApplicationTitle);
    m_autoTrayWait = new AutoTrayWait(this);
    m_timerList.setObjectName(QStringLiteral("TimerList"));
    m_mediaPlayer.setObjectName(QStringLiteral("MediaPlayer"));

    // The start-up timer counts from the building of the window. Nothing runs the event loop
    // while the creation sequence reads the settings, so its pass cannot come before the end of
    // the sequence, however long the reading takes.
    m_timerList.setEnabled(Scheduler::StartTimerHandle, true);

    buildWindow();
    buildTray();

    // An error stops the creation sequence, but a line must still be selected.
    catchAndReport([this] { FormCreate(); });
    if (selectedLine() < 0)
        selectLine(0);
}

TForm1::~TForm1()
{
    m_timerList.setActive(false);
}

namespace {

// The window inside its frame is the menu bar and the client area.
constexpr int OuterWidth = 538;
constexpr int OuterHeight = 332;
constexpr QSize Inside = insideOfFrame(OuterWidth, OuterHeight);
constexpr int MenuBarHeight = 19;
constexpr int ClientWidth = Inside.width();
constexpr int ClientHeight = Inside.height() - MenuBarHeight;

QFrame* panel(const QString& name, const QString& accessibleName, QFrame::Shape shape,
              QFrame::Shadow shadow, QWidget* parent, const QRect& place)
{
    auto* frame = placed(new QFrame(parent), name, accessibleName, place);
    setPanelEdge(frame, shape, shadow);
    return frame;
}

} // namespace

void TForm1::buildWindow()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(designFont());

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    Panel3 = panel(QStringLiteral("Panel3"), tr("Events"), QFrame::Panel, QFrame::Raised, client,
                   QRect(8, 4, 217, 181));
    lxEventList = placed(new CheckListBox(Panel3), QStringLiteral("lxEventList"), tr("Event list"),
                         Panel3->contentsRect());
    lxEventList->setSelectionMode(QAbstractItemView::SingleSelection);
    lxEventList->setContextMenuPolicy(Qt::CustomContextMenu);

    buildEditor();
    buildCommonSettings();
    buildMenus();

    // The tab order runs through the editor, then the common settings, then the list.
    QList<QWidget*> tabOrder = Panel1->tabOrder();
    tabOrder << edLogName << cbAutoTray << lxEventList;
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
    lxEventList->setFocus();

    // A selection made by the user is the list's click; one made by code runs nothing.
    connect(lxEventList, &QListWidget::currentRowChanged, this, [this] {
        if (!m_selectingLine)
            catchAndReport([this] { lxEventListClick(); });
    });
    // Exactly one line stays selected: a click beside the lines or a Ctrl+click cannot clear it.
    connect(lxEventList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!lxEventList->selectionModel()->hasSelection() && lxEventList->currentItem())
            lxEventList->currentItem()->setSelected(true);
    });
    connect(lxEventList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pm1->popup(lxEventList->viewport()->mapToGlobal(at)); });

    resize(ClientWidth, MenuBarHeight + ClientHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(OuterWidth / 2, OuterHeight / 2));
}

void TForm1::buildEditor()
{
    Panel1 = new EventEditor(m_worker, centralWidget());
    connect(Panel1, &EventEditor::saveClicked, this, reporting(this, &TForm1::sbSaveClick));
}

void TForm1::buildCommonSettings()
{
    Panel2 = panel(QStringLiteral("Panel2"), tr("Common settings"), QFrame::Box, QFrame::Sunken,
                   centralWidget(), QRect(8, 192, 217, 85));
    auto* logName = placed(new EditButton(openFolderPicture(), Panel2), QStringLiteral("edLogName"),
                           tr("Log file"), QRect(8, 20, 201, 21));
    QLabel* logLabel =
        Panel1->addLabel(QStringLiteral("RxLabel6"), tr("&Log file"), Panel2, QRect(8, 4, 197, 13));
    logLabel->setAlignment(Qt::AlignCenter);
    logLabel->setBuddy(logName);

    connect(logName, &EditButton::buttonClick, this,
            reporting(this, &TForm1::edLogNameButtonClick));
    connect(logName, &EditButton::exited, this, reporting(this, &TForm1::edLogNameExit));
    // A dropped file is a pick, after which the common settings are written.
    logName->setTakesDroppedFiles(true);
    connect(logName, &EditButton::fileDropped, this, [this, logName](const QString& path) {
        catchAndReport([&] {
            logName->setText(path);
            m_settings.WriteCommonIni();
        });
    });
    edLogName = logName;

    cbAutoTray = placed(new QCheckBox(tr("Autot&ray"), Panel2), QStringLiteral("cbAutoTray"),
                        tr("Autot&ray"), QRect(8, 52, 101, 21));
    connect(cbAutoTray, &QCheckBox::toggled, this, reporting(this, &TForm1::cbAutoTrayClick));

    sbStopPlay = placed(new FlatButton(tr("Stop play"), stopPlayPicture(), 3, Panel2),
                        QStringLiteral("sbStopPlay"), tr("Stop play"), QRect(124, 48, 85, 25));
    connect(sbStopPlay, &QAbstractButton::clicked, this, reporting(this, &TForm1::sbStopPlayClick));
}

void TForm1::buildMenus()
{
    m_menuStyle = new FlatMenuStyle;
    m_menuStyle->setParent(this);
    QMenuBar* mn1 = menuBar();
    mn1->setObjectName(QStringLiteral("mn1"));
    mn1->setFixedHeight(MenuBarHeight);
    mn1->setStyle(m_menuStyle);

    const auto bind = [this](QAction* action, const QString& name, auto handler) {
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, reporting(this, handler));
        return action;
    };

    QMenu* file = mn1->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("File1"));
    file->setStyle(m_menuStyle);
    file->setFont(font());
    bind(file->addAction(tr("Event &list")), QStringLiteral("mn1EventList"),
         &TForm1::mn1EventListClick);
    bind(file->addAction(tr("Event l&og")), QStringLiteral("Viewlog1"), &TForm1::Viewlog1Click);
    file->addSeparator();
    // The flat Stop play button takes no focus; its shortcut, shown here and in the button's
    // tooltip, is the keyboard's way to it.
    QAction* stopPlay = bind(file->addAction(tr("Stop &play")), QStringLiteral("mn1Stopplay"),
                             &TForm1::sbStopPlayClick);
    stopPlay->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    sbStopPlay->setShortcutTip(stopPlay->shortcut());
    bind(file->addAction(tr("&Save")), QStringLiteral("mn1Save"), &TForm1::sbSaveClick);
    file->addSeparator();
    bind(file->addAction(tr("E&xit")), QStringLiteral("mn1Exit"), &TForm1::mn1ExitClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    bind(mn1->addAction(tr("&Hide")), QStringLiteral("mn1Hide"), &TForm1::mn1HideClick);
    bind(mn1->addAction(tr("&About")), QStringLiteral("mn1About"), &TForm1::mn1AboutClick);

    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    pm1->setStyle(m_menuStyle);
    pm1->setFont(font());
    bind(pm1->addAction(tr("&Clear")), QStringLiteral("pm1DeleteEvent"),
         &TForm1::pm1DeleteEventClick);
}

void TForm1::buildTray()
{
    pm2 = new QMenu(this);
    pm2->setObjectName(QStringLiteral("pm2"));
    pm2->setStyle(m_menuStyle);
    pm2->setFont(font());
    const auto addItem = [this](const char* name, const QString& caption, auto handler) {
        QAction* item = pm2->addAction(caption);
        item->setObjectName(QLatin1String(name));
        connect(item, &QAction::triggered, this, reporting(this, handler));
    };
    addItem("pm2Restore", tr("&Restore"), &TForm1::pm2RestoreClick);
    addItem("Eventlist1", tr("Event &list"), &TForm1::mn1EventListClick);
    pm2->addSeparator()->setObjectName(QStringLiteral("N2"));
    addItem("pm2About", tr("&About"), &TForm1::mn1AboutClick);
    pm2->addSeparator()->setObjectName(QStringLiteral("N4"));
    addItem("pm2Exit", tr("E&xit"), &TForm1::mn1ExitClick);

    RxTray = new TrayIcon(nullptr, this);
    RxTray->setContextMenu(pm2);
    MonitorState& state = m_monitor.state();
    RxTray->showState(state);
    connect(&state, &MonitorState::changed, RxTray, [this, &state] { RxTray->showState(state); });
    connect(RxTray, &TrayIcon::doubleClicked, this, reporting(this, &TForm1::pm2RestoreClick));
    connect(RxTray, &TrayIcon::areaChanged, this, &TForm1::trayAreaChanged);
    connect(RxTray, &TrayIcon::areaChanged, m_autoTrayWait, &AutoTrayWait::areaChanged);
    connect(m_autoTrayWait, &AutoTrayWait::hideWindow, this, &QWidget::hide);
}

void TForm1::trayAreaChanged(bool hasArea)
{
    // Nothing would bring a hidden window back. It stays shown when the area returns.
    if (!hasArea && !isVisible())
        show();
}

// ---- Start-up and shutdown ----

void TForm1::FormCreate()
{
    for (int slot = 0; slot < EventTable::SlotCount; ++slot)
        lxEventList->addLine(QString());
    m_settings.LoadIni(true);
    m_settings.LoadIni(false);
    selectLine(0);
    lxEventListClick();
}

// The event loop ends by exit() rather than quit(): quit() would first ask every window to close,
// and a window may refuse. Stopping the timers drops the checks still running, but for the log
// writes of the firings they have decided, which the worker keeps for the end.
void TForm1::mn1ExitClick()
{
    m_worker.beginEnding();
    m_timerList.setActive(false);
    endProgram(0);
}

// Ends the tool as Exit does: no check goes on after the window has closed.
void TForm1::closeEvent(QCloseEvent* event)
{
    event->accept();
    mn1ExitClick();
}

// ---- MainWindowView ----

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
    // Run here rather than through the list's report, so that an error of the reaction reaches
    // the code that changed the mark (FileCheck, the start-up pass) unchanged.
    if (lxEventList->setChecked(slot, checked) && m_stateChangeAttached)
        m_monitor.scheduler().lxEventListStateChange(slot);
}

int TForm1::selectedLine() const
{
    return lxEventList->currentRow();
}

void TForm1::selectLine(int slot)
{
    m_selectingLine = true;
    lxEventList->setCurrentRow(slot);
    m_selectingLine = false;
}

void TForm1::attachStateChange()
{
    if (m_stateChangeAttached)
        return;
    m_stateChangeAttached = true;
    // The user's changes: the list is their handler boundary.
    connect(lxEventList, &CheckListBox::stateChange, this, [this](int index) {
        catchAndReport([this, index] { m_monitor.scheduler().lxEventListStateChange(index); });
    });
}

QString TForm1::logName() const
{
    return m_logName.value(edLogName);
}

void TForm1::setLogName(const QString& name)
{
    m_logName.show(edLogName, name);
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
    Panel1->setLastCheckCaption(text);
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
                         shownPart(m_table.record(slot).line(Field::Name));
    if (frmMsg->lxMsg->count() > 0)
        frmMsg->lxMsg->insertItem(0, line);
    else
        frmMsg->lxMsg->addItem(line);
    frmMsg->popUp(Showing::Unbidden);
}

void TForm1::setTrayAnimated(bool animated)
{
    RxTray->setAnimated(animated);
}

void TForm1::hideAtStart()
{
    m_autoTrayWait->start(RxTray->hasArea());
}

// ---- Editor ----

void TForm1::FillPanel1()
{
    Panel1->FillPanel1(m_table.record(selectedLine()));
}

void TForm1::sbSaveToBlack()
{
    Panel1->sbSaveToBlack();
}

void TForm1::sbSaveClick()
{
    const int i = selectedLine();
    EventRecord& record = m_table.record(i);
    record = Panel1->record();
    setLineText(i, record.line(Field::Name));
    m_settings.claimSlot(i);
    m_settings.WriteIni();
    selectLine(i);
    FillPanel1();
    setChecked(i, false);
    m_monitor.scheduler().lxEventListStateChange(i);
    sbSaveToBlack();
}

void TForm1::pm1DeleteEventClick()
{
    const int i = selectedLine();
    EventRecord& record = m_table.record(i);
    // A slot the reading never got to shows empty but may hold an event in the file.
    if (!record.isDefined() && m_settings.ownsSlot(i))
        return;
    record.clear();
    m_settings.claimSlot(i);
    m_timerList.setEnabled(i + 1, false);
    FillPanel1();
    setLineText(i, QString());
    selectLine(i);
    m_settings.WriteIni();
}

Task<> TForm1::edLogNameButtonClick()
{
    co_await Panel1->pickOpenFile(edLogName);
    m_settings.WriteCommonIni();
}

void TForm1::edLogNameExit()
{
    m_settings.WriteCommonIni();
}

void TForm1::cbAutoTrayClick()
{
    if (!cbAutoTray->isChecked())
        m_autoTrayWait->stop();
    m_settings.WriteCommonIni();
}

// ---- Notification and sound ----

void TForm1::mn1EventListClick()
{
    frmMsg->popUp();
}

void TForm1::sbStopPlayClick()
{
    m_mediaPlayer.close();
}

// ---- Tray, log viewer and About box ----

void TForm1::mn1HideClick()
{
    m_autoTrayWait->stop();
    // Without a notification area nothing could bring the window back. The tray icon notices
    // one that appears later, and hiding works from then on.
    if (!RxTray->hasArea()) {
        showMessage({.icon = QMessageBox::Information,
                     .text = tr("The window stays open because the desktop has no "
                                "notification area to keep Quillstead in."),
                     .owner = this});
        return;
    }
    hide();
}

void TForm1::pm2RestoreClick()
{
    m_autoTrayWait->stop();
    if (!isVisible())
        show();
}

Task<> TForm1::Viewlog1Click()
{
    if (std::exchange(m_viewerOpening, true))
        co_return;
    const auto opened = qScopeGuard([this] { m_viewerOpening = false; });
    const QString fileName = logName();
    auto checking = m_worker.run([fileName] {
        const QFileInfo file(fileName);
        return file.exists() && !file.isDir();
    });
    const bool exists = co_await checking;
    if (!exists) {
        // Owner-less and not modal, so the main window stays usable while it is open.
        showMessage({.text = tr("Log file not found"),
                     .name = QStringLiteral("LogNotFoundBox"),
                     .modal = false});
        co_return;
    }
    // Released again when the reading fails.
    auto frmViewLog = std::make_unique<TfrmViewLog>();
    co_await frmViewLog->openLog(fileName, m_worker);
    frmViewLog->setAttribute(Qt::WA_DeleteOnClose);
    connect(qApp, &QCoreApplication::aboutToQuit, frmViewLog.get(),
            [viewer = frmViewLog.get()] { delete viewer; });
    showModal(frmViewLog.release());
}

Task<> TForm1::mn1AboutClick()
{
    if (std::exchange(m_aboutOpening, true))
        co_return;
    const auto opened = qScopeGuard([this] { m_aboutOpening = false; });
    // The running program's own file, even when it has been replaced on disk since it started.
    auto reading =
        m_worker.run([] { return VersionRecord::read(QStringLiteral("/proc/self/exe")); });
    const VersionRecord record = co_await reading;
    auto* AboutBox = new TAboutBox;
    AboutBox->showVersion(record);
    AboutBox->setAttribute(Qt::WA_DeleteOnClose);
    connect(qApp, &QCoreApplication::aboutToQuit, AboutBox, [AboutBox] { delete AboutBox; });
    showModal(AboutBox);
}
