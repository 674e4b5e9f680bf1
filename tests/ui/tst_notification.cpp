#include "EventLines.h"
#include "NullSink.h"

#include "platform/ErrorReport.h"
#include "platform/LocaleTexts.h"
#include "platform/TimerList.h"
#include "ui/ErrorBox.h"
#include "ui/uSettings.h"
#include "ui/ufrmMsg.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

class NotificationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void design_data();
    void design();
    void firstNotificationShowsModally();
    void nestedNotificationAddsLineWithoutSecondLoop();
    void closedWhileNestedWorkRunsShowsAgain();
    void linesStayNewestFirstAcrossShowings();
    void clearEndsShowingAndEmptiesList_data();
    void clearEndsShowingAndEmptiesList();
    void scrollRangeFollowsWidestLine();
    void beepPlaysBundledSound();
    void checksGoOnBehindTheWindowAndAnErrorBox();

private:
    void define(int slot, const QString& name);
    // Runs `step` inside the next modal loop, as a timer tick would.
    void whileShown(std::function<void()> step) { QTimer::singleShot(0, this, std::move(step)); }
    QStringList lines() const;
    bool staysOnTop() const { return frmMsg->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

    QTemporaryDir m_dir;
    NullSink m_sink;
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TfrmMsg> frmMsg;
    // Closes a window left open by a fault, so the test fails instead of hanging.
    QTimer m_watchdog;
    bool m_stuck = false;
};

void NotificationTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    m_sink.start(m_dir.filePath(QStringLiteral("sink")));
    m_watchdog.setSingleShot(true);
    m_watchdog.setInterval(30000);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        m_stuck = true;
        frmMsg->close();
    });
}

void NotificationTest::init()
{
    Form1 = std::make_unique<TForm1>();
    frmMsg = std::make_unique<TfrmMsg>();
    Form1->setNotificationWindow(frmMsg.get());
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1.get()));
    m_stuck = false;
    m_watchdog.start();
}

void NotificationTest::cleanup()
{
    m_watchdog.stop();
    frmMsg.reset();
    Form1.reset();
    QVERIFY2(!m_stuck, "the notification window stayed open");
}

void NotificationTest::define(int slot, const QString& name)
{
    fillRecord(Form1->eventTable().record(slot),
               EventLines{.name = name,
                          .fileName = QStringLiteral("watched.txt"),
                          .messageBox = QStringLiteral("1")});
}

QStringList NotificationTest::lines() const
{
    QStringList texts;
    for (int row = 0; row < frmMsg->lxMsg->count(); ++row)
        texts << frmMsg->lxMsg->item(row)->text().section(QStringLiteral("   "), 1);
    return texts;
}

void NotificationTest::design_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::newRow("pnControl") << "pnControl" << QRect(0, 0, 263, 29);
    QTest::newRow("sbClearMsg") << "sbClearMsg" << QRect(8, 4, 49, 21);
    QTest::newRow("pnMsg") << "pnMsg" << QRect(0, 29, 263, 123);
    QTest::newRow("lxMsg") << "lxMsg" << QRect(2, 2, 259, 119);
}

void NotificationTest::design()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QVERIFY(!frmMsg->isVisible());
    QCOMPARE(frmMsg->windowTitle(), QStringLiteral("Quillstead event list"));
    QCOMPARE(frmMsg->size(), QSize(263, 152));
    QCOMPARE(frmMsg->minimumSize(), frmMsg->maximumSize());
    const Qt::WindowFlags flags = frmMsg->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    QCOMPARE(frmMsg->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(frmMsg->font().pixelSize(), 11);
    QCOMPARE(frmMsg->sbClearMsg->text(), QStringLiteral("&Clear"));

    auto* control = frmMsg->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), place);
    QVERIFY(!control->accessibleName().isEmpty());
}

void NotificationTest::firstNotificationShowsModally()
{
    define(2, QStringLiteral("Disk watch"));
    QWidget* modal = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    bool onTopWhileFirstShown = true;
    QStringList shownLines;
    whileShown([&] {
        modal = QApplication::activeModalWidget();
        modality = frmMsg->windowModality();
        onTopWhileFirstShown = staysOnTop();
        shownLines = lines();
        frmMsg->close();
    });
    const QTime before = QTime::currentTime();
    Form1->MessageShow(2);
    const QTime after = QTime::currentTime();

    QCOMPARE(modal, frmMsg.get());
    QCOMPARE(modality, Qt::ApplicationModal);
    QCOMPARE(shownLines, QStringList{"Disk watch"});
    // The first showing is an ordinary window; it stays on top from its end on.
    QVERIFY(!onTopWhileFirstShown);
    QVERIFY(staysOnTop());
    // The close box hides the window and keeps the line.
    QVERIFY(!frmMsg->isVisible());
    QCOMPARE(frmMsg->lxMsg->count(), 1);
    const QString line = frmMsg->lxMsg->item(0)->text();
    QVERIFY2(line == timeText(before) + QStringLiteral("   Disk watch") ||
                 line == timeText(after) + QStringLiteral("   Disk watch"),
             qPrintable(line));
}

void NotificationTest::nestedNotificationAddsLineWithoutSecondLoop()
{
    define(0, QStringLiteral("First"));
    define(7, QStringLiteral("Second"));
    bool nestedReturnedWhileShown = false;
    bool onTopAtOnce = false;
    bool firstShowingWentOn = false;
    bool firstReturned = false;
    QStringList shownLines;
    whileShown([&] {
        Form1->MessageShow(7);
        nestedReturnedWhileShown =
            frmMsg->isVisible() && QApplication::activeModalWidget() == frmMsg.get();
        onTopAtOnce = staysOnTop();
        shownLines = lines();
        // Lifting the window must not have ended the showing it is in.
        whileShown([&] {
            firstShowingWentOn = !firstReturned && frmMsg->isVisible();
            frmMsg->close();
        });
    });
    Form1->MessageShow(0);
    firstReturned = true;

    QVERIFY(nestedReturnedWhileShown);
    QVERIFY(firstShowingWentOn);
    QVERIFY(onTopAtOnce);
    QCOMPARE(shownLines, (QStringList{"Second", "First"}));
    QVERIFY(!frmMsg->isVisible());
}

// A firing nested in the window's loop, after the window was closed but before its showing has
// returned, shows the window again once it has.
void NotificationTest::closedWhileNestedWorkRunsShowsAgain()
{
    define(0, QStringLiteral("First"));
    define(7, QStringLiteral("Second"));
    QStringList shownAgain;
    whileShown([&] {
        frmMsg->close();
        Form1->MessageShow(7);
        whileShown([&] {
            if (QApplication::activeModalWidget() == frmMsg.get())
                shownAgain = lines();
            frmMsg->close();
        });
    });
    Form1->MessageShow(0);

    QCOMPARE(shownAgain, (QStringList{"Second", "First"}));
    QVERIFY(!frmMsg->isVisible());
}

void NotificationTest::linesStayNewestFirstAcrossShowings()
{
    for (int slot : {4, 1, 9}) {
        define(slot, QStringLiteral("Event %1").arg(slot));
        whileShown([this] { frmMsg->close(); });
        Form1->MessageShow(slot);
    }
    QStringList shownLines;
    whileShown([&] {
        shownLines = lines();
        frmMsg->close();
    });
    Form1->mn1EventListClick();
    QCOMPARE(shownLines, (QStringList{"Event 9", "Event 1", "Event 4"}));
    QCOMPARE(lines(), shownLines);
}

void NotificationTest::clearEndsShowingAndEmptiesList_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::newRow("empty list") << 0;
    QTest::newRow("two lines") << 2;
}

void NotificationTest::clearEndsShowingAndEmptiesList()
{
    QFETCH(int, lineCount);
    for (int slot = 0; slot < lineCount; ++slot) {
        define(slot, QStringLiteral("Event %1").arg(slot));
        whileShown([this] { frmMsg->close(); });
        Form1->MessageShow(slot);
    }
    bool shown = false;
    whileShown([&] {
        shown = QApplication::activeModalWidget() == frmMsg.get();
        QTest::mouseClick(frmMsg->sbClearMsg, Qt::LeftButton);
    });
    Form1->mn1EventListClick();

    QVERIFY(shown);
    QCOMPARE(frmMsg->result(), int(QDialog::Accepted));
    QVERIFY(!frmMsg->isVisible());
    QCOMPARE(frmMsg->lxMsg->count(), 0);
}

void NotificationTest::scrollRangeFollowsWidestLine()
{
    QListWidget* list = frmMsg->lxMsg;
    QScrollBar* bar = list->horizontalScrollBar();
    frmMsg->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmMsg.get()));
    const QFontMetrics metrics = list->fontMetrics();
    // The scroll bar's range is what the list is wider than its view.
    const auto beyondView = [&](const QString& text) {
        return metrics.horizontalAdvance(text) + metrics.horizontalAdvance(QLatin1Char('x')) -
               list->viewport()->width();
    };
    const QString narrow = QStringLiteral("12:00:00   Short");
    const QString wide = QStringLiteral("12:00:00   ") + QString(80, QLatin1Char('W'));
    const QString middle = QStringLiteral("12:00:00   ") + QString(50, QLatin1Char('W'));

    list->addItem(narrow);
    QVERIFY(beyondView(narrow) < 0);
    QTRY_COMPARE(bar->maximum(), 0);
    QVERIFY(!bar->isVisible());

    list->insertItem(0, wide);
    list->insertItem(0, middle);
    QTRY_COMPARE(bar->maximum(), beyondView(wide));
    QVERIFY(bar->isVisible());
    QCOMPARE(list->visualItemRect(list->item(0)).height(), TfrmMsg::LineHeight);

    delete list->takeItem(1);
    QTRY_COMPARE(bar->maximum(), beyondView(middle));

    bar->setValue(bar->maximum());
    list->clear();
    QTRY_COMPARE(bar->maximum(), 0);
    QCOMPARE(bar->value(), 0);
    QVERIFY(!bar->isVisible());
    frmMsg->hide();
}

void NotificationTest::beepPlaysBundledSound()
{
    Form1->messageBeep();
    auto* beep = Form1->findChild<QSoundEffect*>();
    QVERIFY(beep);
    QTRY_COMPARE(beep->status(), QSoundEffect::Ready);
}

QTEST_MAIN(NotificationTest)
#include "tst_notification.moc"

// The events' own timers on the real event loop: with the window open and an error box over it,
// another event is checked, the failure that repeats opens no second box, and once the log can
// be written again a firing adds its line to the open window.
void NotificationTest::checksGoOnBehindTheWindowAndAnErrorBox()
{
    fillRecord(Form1->eventTable().record(0),
               EventLines{.name = QStringLiteral("Notifier"),
                          .fileName = m_dir.filePath(QStringLiteral("missing.dat")),
                          .checkMode = QStringLiteral("1"),
                          .period = QStringLiteral("0"),
                          .messageBox = QStringLiteral("1")});
    fillRecord(Form1->eventTable().record(1),
               EventLines{.name = QStringLiteral("Other"),
                          .fileName = m_dir.filePath(QStringLiteral("never.dat"))});
    const QString log = m_dir.filePath(QStringLiteral("events.log"));
    Form1->edLogName->setText(log);
    TimerList& timers = Form1->timerList();
    int otherChecks = 0;
    timers.setHandler(2, [&] {
        ++otherChecks;
        Form1->FileCheck(2);
    });
    int boxes = 0;
    setErrorPresenter([&](const QString& text) {
        ++boxes;
        showErrorBox(text);
    });
    const auto presenter = qScopeGuard([] { setErrorPresenter(nullptr); });

    // Each step waits for its condition from inside whatever window is open.
    enum
    {
        WindowOpen,
        BoxOpen,
        ChecksBehind,
        LineBehind,
        Closing,
        Done
    } step = WindowOpen;
    QMessageBox* box = nullptr;
    int checksBefore = 0, linesBefore = 0;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* modal = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        switch (step) {
        case WindowOpen:
            if (!frmMsg->isVisible())
                return;
            Form1->edLogName->setText(m_dir.filePath(QStringLiteral("gone/events.log")));
            step = BoxOpen;
            return;
        case BoxOpen:
            if (!modal || modal->objectName() != QLatin1String("ErrorBox"))
                return;
            box = modal;
            checksBefore = otherChecks;
            linesBefore = frmMsg->lxMsg->count();
            step = ChecksBehind;
            return;
        case ChecksBehind:
            if (otherChecks < checksBefore + 3)
                return;
            Form1->edLogName->setText(log);
            step = LineBehind;
            return;
        case LineBehind:
            if (frmMsg->lxMsg->count() < linesBefore + 2)
                return;
            QVERIFY(QApplication::activeModalWidget() == box);
            box->accept();
            step = Closing;
            return;
        case Closing:
            if (modal)
                return;
            timers.setActive(false);
            frmMsg->close();
            step = Done;
            return;
        case Done:
            return;
        }
    });
    poll.start(10);
    Form1->setChecked(0, true);
    Form1->setChecked(1, true);
    timers.setInterval(2, 300);

    QTRY_VERIFY_WITH_TIMEOUT(step == Done && !frmMsg->isVisible(), 30000);
    QCOMPARE(boxes, 1);
    QCOMPARE(lines().mid(0, 2), (QStringList{"Notifier", "Notifier"}));
}
