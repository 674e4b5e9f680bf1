// SPDX-License-Identifier: GPL-3.0-or-later

#include "EventLines.h"
#include "MessageBoxes.h"
#include "ModalWindow.h"
#include "NullSink.h"

#include "platform/ErrorReport.h"
#include "platform/LocaleTexts.h"
#include "platform/TimerList.h"
#include "ui/windows/ErrorBox.h"
#include "ui/windows/MainWindow.h"
#include "ui/windows/NotificationWindow.h"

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
    void notificationWhileShownAddsItsLine();
    void linesStayNewestFirstAcrossShowings();
    void clearEndsShowingAndEmptiesList_data();
    void clearEndsShowingAndEmptiesList();
    void scrollRangeFollowsWidestLine();
    void beepPlaysBundledSound();
    void checksGoOnBehindTheWindowAndAnErrorBox();

private:
    void define(int slot, const QString& name);
    QStringList lines() const;
    bool staysOnTop() const { return frmMsg->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

    QTemporaryDir m_dir;
    NullSink m_sink;
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TfrmMsg> frmMsg;
};

void NotificationTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    m_sink.start(m_dir.filePath(QStringLiteral("sink")));
}

void NotificationTest::init()
{
    Form1 = std::make_unique<TForm1>();
    frmMsg = std::make_unique<TfrmMsg>();
    Form1->setNotificationWindow(frmMsg.get());
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1.get()));
}

void NotificationTest::cleanup()
{
    frmMsg.reset();
    Form1.reset();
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
    const BlockWatch mainWindow(Form1.get());
    const QTime before = QTime::currentTime();
    Form1->MessageShow(2);
    const QTime after = QTime::currentTime();

    QCOMPARE(QApplication::activeModalWidget(), frmMsg.get());
    QVERIFY(frmMsg->isModal());
    QVERIFY(mainWindow.blocked());
    QCOMPARE(lines(), QStringList{"Disk watch"});
    const QString line = frmMsg->lxMsg->item(0)->text();
    QVERIFY2(line == timeText(before) + QStringLiteral("   Disk watch") ||
                 line == timeText(after) + QStringLiteral("   Disk watch"),
             qPrintable(line));
    // The first showing is an ordinary window; it stays on top from its end on.
    QVERIFY(!staysOnTop());
    frmMsg->close();
    QVERIFY(staysOnTop());
    QVERIFY(!mainWindow.blocked());
    // The close box hides the window and keeps the line.
    QVERIFY(!frmMsg->isVisible());
    QCOMPARE(frmMsg->lxMsg->count(), 1);
}

// A firing while the window shows puts its line on top of the open window, which goes on top of
// the others at once and stays the one modal window.
void NotificationTest::notificationWhileShownAddsItsLine()
{
    define(0, QStringLiteral("First"));
    define(7, QStringLiteral("Second"));
    Form1->MessageShow(0);
    QVERIFY(!staysOnTop());
    Form1->MessageShow(7);

    QVERIFY(frmMsg->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), frmMsg.get());
    QVERIFY(staysOnTop());
    QCOMPARE(lines(), (QStringList{"Second", "First"}));
    frmMsg->close();
    QVERIFY(!frmMsg->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void NotificationTest::linesStayNewestFirstAcrossShowings()
{
    for (int slot : {4, 1, 9}) {
        define(slot, QStringLiteral("Event %1").arg(slot));
        Form1->MessageShow(slot);
        QVERIFY(frmMsg->isVisible());
        frmMsg->close();
    }
    Form1->mn1EventListClick();
    QCOMPARE(QApplication::activeModalWidget(), frmMsg.get());
    QCOMPARE(lines(), (QStringList{"Event 9", "Event 1", "Event 4"}));
    frmMsg->close();
    QCOMPARE(lines(), (QStringList{"Event 9", "Event 1", "Event 4"}));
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
        Form1->MessageShow(slot);
        frmMsg->close();
    }
    Form1->mn1EventListClick();
    QCOMPARE(QApplication::activeModalWidget(), frmMsg.get());
    QTest::mouseClick(frmMsg->sbClearMsg, Qt::LeftButton);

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
    timers.setHandler(2, TimerList::Handler([&] {
                          ++otherChecks;
                          return Form1->monitor().checker().FileCheck(2);
                      }));
    setErrorPresenter(showErrorBox);
    const auto errorBoxes = [] {
        int shown = 0;
        for (const QMessageBox* box : shownMessageBoxes())
            shown += box->objectName() == QLatin1String("ErrorBox");
        return shown;
    };
    const auto presenter = qScopeGuard([] { setErrorPresenter(nullptr); });
    const auto errorBox = [] {
        QMessageBox* modal = modalMessageBox();
        return modal && modal->objectName() == QLatin1String("ErrorBox") ? modal : nullptr;
    };

    Form1->setChecked(0, true);
    Form1->setChecked(1, true);
    timers.setInterval(2, 300);
    QTRY_VERIFY_WITH_TIMEOUT(frmMsg->isVisible(), 10000);

    Form1->edLogName->setText(m_dir.filePath(QStringLiteral("gone/events.log")));
    QTRY_VERIFY_WITH_TIMEOUT(errorBox(), 10000);
    QMessageBox* box = errorBox();
    const int checksBefore = otherChecks;
    QTRY_VERIFY_WITH_TIMEOUT(otherChecks >= checksBefore + 3, 10000);

    Form1->edLogName->setText(log);
    const int linesBefore = frmMsg->lxMsg->count();
    QTRY_VERIFY_WITH_TIMEOUT(frmMsg->lxMsg->count() >= linesBefore + 2, 10000);
    QCOMPARE(errorBox(), box);
    QCOMPARE(errorBoxes(), 1);
    QCOMPARE(lines().mid(0, 2), (QStringList{"Notifier", "Notifier"}));
    timers.setActive(false);
    box->close();
    frmMsg->close();
}

QTEST_MAIN(NotificationTest)
#include "tst_notification.moc"
