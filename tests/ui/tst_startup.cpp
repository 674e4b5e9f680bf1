// SPDX-License-Identifier: GPL-3.0-or-later

#include "EventLines.h"
#include "FakeClock.h"
#include "FileSizeLimit.h"
#include "MessageBoxes.h"
#include "SmallDisk.h"
#include "TestFiles.h"
#include "config/Settings.h"
#include "platform/ErrorReport.h"
#include "platform/TimerList.h"
#include "ui/widgets/CheckListBox.h"
#include "ui/windows/ErrorBox.h"
#include "ui/windows/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

// Builds the main window on settings that each test prepares, and checks start-up, the ways to
// end, and the error boxes. init() gives every test a new folder for its settings, so a test that
// writes none starts without a file. Errors normally go to a presenter that collects them in
// m_reports; tests about real boxes install showErrorBox instead, and a scope guard puts the
// collector back. Time is either a FakeClock moved by hand, with tick() called after each move, or
// the real event loop under a time limit.
class StartupTest : public QObject
{
    Q_OBJECT

private:
    // Optional so that init() can replace it: emplace() destroys the previous test's folder, with
    // its files, before it makes the new one.
    std::optional<QTemporaryDir> m_dir;
    QStringList m_reports;

    // QVERIFY returns from put() only: after a failed write the test is marked as failed, but the
    // caller's next lines still run.
    void put(const QByteArray& bytes) { QVERIFY(putFile(Settings::fileName(), bytes)); }

    static QByteArray contents() { return fileContents(Settings::fileName()); }

    static QStringList listTexts(const TForm1& form)
    {
        QStringList texts;
        for (int line = 0; line < form.lxEventList->count(); ++line)
            texts.append(form.lxEventList->item(line)->text());
        return texts;
    }

    // Runs the event loop until the tool ends it; -1 when it does not end within ten seconds.
    static int runUntilEnd(const std::function<void()>& trigger)
    {
        // The trigger is queued, not called, because a quit before exec() has started would have
        // no effect on the loop.
        QTimer::singleShot(0, trigger);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // The timer is local, so it dies with the call and cannot end the loop of a later test. A
        // normal quit gives 0, which keeps -1 free for the timeout.
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        watchdog.start(10000);
        return QCoreApplication::exec();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // As the tool runs: hiding or closing a window ends nothing by itself.
        QApplication::setQuitOnLastWindowClosed(false);
        setErrorPresenter([this](const QString& text) { m_reports.append(text); });
    }

    void init()
    {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
        // Must come before the test writes settings or builds a window, as both go by this folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
        m_reports.clear();
    }

    void firstStartWithoutSettings()
    {
        // Declared before the window that holds its address, so it is destroyed after it.
        FakeClock clock;
        TForm1 form(&clock);
        QCOMPARE(form.objectName(), QStringLiteral("Form1"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Quillstead"));
        QCOMPARE(listTexts(form), QStringList(10, QString()));
        QCOMPARE(form.selectedLine(), 0);
        // An event's timer has the handle slot + 1, so slot 0 belongs to timer 1.
        for (int slot = 0; slot < EventTable::SlotCount; ++slot) {
            QVERIFY(!form.isChecked(slot));
            QVERIFY(!form.eventTable().record(slot).isDefined());
            QVERIFY(!form.timerList().isEnabled(slot + 1));
        }
        QCOMPARE(form.edLogName->text(), QString());
        QVERIFY(!form.cbAutoTray->isChecked());
        TimerList& timers = form.timerList();
        QCOMPARE(timers.interval(Scheduler::StartTimerHandle), 500);
        QVERIFY(!timers.isCycled(Scheduler::StartTimerHandle));
        QVERIFY(timers.isActive());
        QVERIFY(timers.isEnabled(Scheduler::StartTimerHandle));
        // Half a second after the building the start-up timer fires, once.
        clock.advance(499 - TimerList::EarlyMargin);
        timers.tick();
        QVERIFY(timers.isEnabled(Scheduler::StartTimerHandle));
        // A timer may fire up to EarlyMargin before it is due. At 499 less the margin it was one
        // millisecond short of that; this step reaches 500 less the margin, and the next tick
        // fires it.
        clock.advance(1);
        timers.tick();
        QVERIFY(!timers.isEnabled(Scheduler::StartTimerHandle));
        QVERIFY(m_reports.isEmpty());
        // A start with default values writes nothing, so no settings file appears.
        QVERIFY(!QFile::exists(Settings::fileName()));
    }

    void startReadsTheSettings()
    {
        put("[Quillstead]\nLogFileName=/var/log/watch.log\nAutoTray=1\n"
            "[Event0]\nCount=2\nItem0=Orders\nItem1=0\n"
            "[Event3]\nCount=1\nItem0=Export\n");
        TForm1 form;
        // Filling the editor from slot 0 stops at its third line, which the record lacks.
        QCOMPARE(m_reports, QStringList{QStringLiteral("List index out of bounds (2)")});
        // Slots that have no section in the file, such as 1 and 2, still have a line in the list,
        // with empty text.
        QStringList expected(10, QString());
        expected[0] = QStringLiteral("Orders");
        expected[3] = QStringLiteral("Export");
        QCOMPARE(listTexts(form), expected);
        QCOMPARE(form.selectedLine(), 0);
        QCOMPARE(form.edLogName->text(), QStringLiteral("/var/log/watch.log"));
        QVERIFY(form.cbAutoTray->isChecked());
        // Checking the box at start writes the common settings back, nothing else.
        QCOMPARE(contents(), QByteArray("[Quillstead]\nLogFileName=/var/log/watch.log\n"
                                        "AutoTray=1\n[Event0]\nCount=2\nItem0=Orders\nItem1=0\n"
                                        "[Event3]\nCount=1\nItem0=Export\n"));
    }

    void errorInFormCreate_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("refuseWrites");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QStringList>("lines");

        // Loading goes slot by slot and ends at the first error: slot 0 is in the list, slot 1
        // fails, and slot 2 stays empty although its section is sound.
        QStringList firstOnly(10, QString());
        firstOnly[0] = QStringLiteral("First");
        QTest::newRow("damaged section")
            << QByteArray("[Event0]\nCount=1\nItem0=First\n[Event1]\nCount=abc\nItem0=x\n"
                          "[Event2]\nCount=1\nItem0=Third\n")
            << false << QStringLiteral("List index out of bounds (0)") << firstOnly;
        // Checking the AutoTray box writes the settings, and that comes before the events are
        // read. The refused write therefore ends the sequence with even slot 0 still empty.
        QTest::newRow("refused write at AutoTray")
            << QByteArray("[Quillstead]\nAutoTray=1\n[Event0]\nCount=1\nItem0=First\n") << true
            << QStringLiteral("Unable to write to Quillstead.ini.") << QStringList(10, QString());
    }

    void errorInFormCreate()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, refuseWrites);
        QFETCH(QString, report);
        QFETCH(QStringList, lines);
        put(file);
        std::optional<TForm1> form;
        {
            // The limit lives only in this block: it covers the building of the window and is
            // lifted before the comparisons. The file itself was written earlier, without it.
            std::optional<FileSizeLimit> limit;
            if (refuseWrites)
                limit.emplace(8);
            form.emplace();
        }
        QCOMPARE(m_reports, QStringList{report});
        QCOMPARE(listTexts(*form), lines);
        QCOMPARE(form->selectedLine(), 0);
        // Starts at 1 because slot 0 is loaded in one row and not in the other; listTexts() above
        // tells the two apart.
        for (int slot = 1; slot < EventTable::SlotCount; ++slot)
            QVERIFY(!form->eventTable().record(slot).isDefined());
        // Holds for the refused write too: the old file must survive it whole.
        QCOMPARE(contents(), file);
    }

    // The creation sequence runs no event loop, not even for the error box that a damaged
    // section raises: the start-up pass cannot come before the sequence ends, and the box, open
    // without a loop of its own, does not hold the pass up.
    void startPassComesAfterTheCreationSequence()
    {
        put("[Event0]\nCount=10\nItem0=Orders\nItem1=0\nItem2=/srv/in/*.csv\nItem3=0\nItem4=\n"
            "Item5=5\nItem6=0\nItem7=1\nItem8=\nItem9=14:05:09\n"
            "[Event1]\nCount=abc\n");
        setErrorPresenter(showErrorBox);
        // The guard also runs when a failed check leaves the test early, so later tests get their
        // reports in m_reports again.
        const auto restore = qScopeGuard(
            [this] { setErrorPresenter([this](const QString& text) { m_reports.append(text); }); });

        FakeClock clock;
        TForm1 form(&clock);
        QMessageBox* box = modalMessageBox();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("List index out of bounds (0)"));
        // The time from the file is still there, which shows that the start-up pass has not run
        // yet. The pass empties this field, as the comparison after the tick shows.
        QCOMPARE(form.eventTable().record(0).line(Field::LastCheck), QStringLiteral("14:05:09"));
        clock.advance(500);
        form.timerList().tick();
        QCOMPARE(form.eventTable().record(0).line(Field::LastCheck), QString());
        QVERIFY(box->isVisible());
        box->accept();
    }

    void exitStopsTheTimersAndEnds()
    {
        TForm1 form;
        form.show();
        // 0 means that the tool ended the loop itself; the watchdog would give -1.
        QCOMPARE(runUntilEnd([&form] { form.mn1ExitClick(); }), 0);
        QVERIFY(!form.timerList().isActive());
        QVERIFY(!QFile::exists(Settings::fileName()));
    }

    void closingTheWindowEnds()
    {
        TForm1 form;
        form.show();
        // Qt's own quit on the last closed window is off, so the end has to come from the window's
        // close handling.
        QCOMPARE(runUntilEnd([&form] { form.close(); }), 0);
        QVERIFY(!QFile::exists(Settings::fileName()));
    }

    void errorReportText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // The message doubles as the row's name. It goes through "%s" so that a percent sign in it
        // would not be read as a format.
        const auto row = [](const QString& message, const QString& shown) {
            QTest::addRow("%s", qPrintable(message)) << message << shown;
        };
        // The last character decides: a letter gets a full stop, while a bracket, a full stop or a
        // dash stays as it is.
        row(QStringLiteral("Unable to write to Quillstead.ini"),
            QStringLiteral("Unable to write to Quillstead.ini."));
        row(QStringLiteral("List index out of bounds (3)"),
            QStringLiteral("List index out of bounds (3)"));
        row(QStringLiteral("Ends with a full stop."), QStringLiteral("Ends with a full stop."));
        row(QStringLiteral("Ends with a dash -"), QStringLiteral("Ends with a dash -"));
        // Not all punctuation counts as an ending: after a slash, as at the end of a folder's
        // path, the full stop is added.
        row(QStringLiteral("Ends with a slash /"), QStringLiteral("Ends with a slash /."));
        // A letter outside ASCII must count as a letter as well.
        row(QStringLiteral("Ends with \u00fc"), QStringLiteral("Ends with \u00fc."));
        // An empty message has no last character to look at and stays empty.
        row(QString(), QString());
    }

    void errorReportText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // The leading colons are needed: inside the class the plain name means this test method,
        // which hides the free function.
        QCOMPARE(::errorReportText(message), shown);
    }

    void errorBoxShowsPlainText()
    {
        showErrorBox(QStringLiteral("<b>Not bold</b>."));
        QPointer<QMessageBox> box = modalMessageBox();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Quillstead"));
        QCOMPARE(box->text(), QStringLiteral("<b>Not bold</b>."));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        // With Qt's default, AutoText, the box would take the tags for markup and show bold text.
        QCOMPARE(box->textFormat(), Qt::PlainText);
        box->accept();
        // The pointer becomes null when the box is deleted, so this waits until a closed box is
        // really gone and does not pile up in memory.
        QTRY_VERIFY(box.isNull());
    }

    // A fault that recurs at every tick reports the same text again and again: while its box is
    // open, no second box comes; another text gets a box of its own, and once a box is closed
    // its text may come again.
    void oneBoxPerText()
    {
        const auto boxes = [] {
            QStringList texts;
            for (const QMessageBox* box : shownMessageBoxes())
                texts.append(box->text());
            // Sorted, so that the comparisons do not depend on the order in which the boxes are
            // found.
            texts.sort();
            return texts;
        };
        showErrorBox(QStringLiteral("Disk full."));
        showErrorBox(QStringLiteral("Disk full."));
        showErrorBox(QStringLiteral("File access denied."));
        QCOMPARE(boxes(), (QStringList{"Disk full.", "File access denied."}));
        // Each round closes the box that is active at that moment, until none is left. No event
        // loop runs in between, so a closed box must stop counting at once.
        while (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        QCOMPARE(boxes(), QStringList());
        showErrorBox(QStringLiteral("Disk full."));
        QCOMPARE(boxes(), QStringList{"Disk full."});
        QApplication::activeModalWidget()->close();
    }

    // At period 0 a full disk fails the log write at every tick. Once the user has dismissed its
    // box, the checks go on without one until a write has gone through; meanwhile the window
    // takes clicks, and the error of a click gets its box every time.
    void dismissedBoxStaysAwayUntilTheStepSucceeds()
    {
        SmallDisk disk;
        QVERIFY2(disk.mounted(), "a 64 KiB tmpfs could not be mounted (the tests run as root)");
        QVERIFY(QFile::exists(QStringLiteral("/dev/full")));
        // The settings folder lies on the small disk, so once that is full, saving the settings
        // fails as well as writing the log.
        QVERIFY(QDir().mkdir(disk.path("config")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.path("config")));
        // The watched file is outside the small disk: it stays there, and its check keeps firing,
        // whatever happens to the disk.
        const QString watched = m_dir->filePath("watched.txt");
        QVERIFY(putFile(watched, "x"));
        setErrorPresenter(showErrorBox);
        const auto restore = qScopeGuard(
            [this] { setErrorPresenter([this](const QString& text) { m_reports.append(text); }); });

        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString log = disk.path("events.log");
        form.edLogName->setText(log);
        EventRecord& record = form.eventTable().record(0);
        fillRecord(record, EventLines{.name = QStringLiteral("Watch"),
                                      .fileName = watched,
                                      .period = QStringLiteral("0")});
        // Period 0 rides on the ticks that an event of a positive period brings.
        fillRecord(form.eventTable().record(1), EventLines{.name = QStringLiteral("Keeper"),
                                                           .fileName = m_dir->filePath("never"),
                                                           .period = QStringLiteral("60")});
        // Filled before the events are checked, so that the very first log write already fails.
        QVERIFY(disk.fill());
        form.setChecked(1, true);
        form.setChecked(0, true);

        const QString diskFull = QStringLiteral("Disk full.");
        QTRY_VERIFY(shownMessageBox(diskFull));
        QTest::mouseClick(shownMessageBox(diskFull)->button(QMessageBox::Ok), Qt::LeftButton);
        // Looked at right after the click, before another tick can run: the box itself must be
        // gone.
        QVERIFY(!shownMessageBox(diskFull));
        for (int check = 0; check < 3; ++check) {
            // A check that begins from now on has ended: its write failed.
            record.setLine(Field::LastCheck, QString());
            // A check fills the field again when it begins, so a value here means a new check
            // since the line above emptied it. The wait for the timer then sees that check through
            // to its end.
            QTRY_VERIFY(!record.line(Field::LastCheck).isEmpty());
            QTRY_VERIFY(!form.timerList().isRunning(1));
            QVERIFY(!shownMessageBox(diskFull));
        }

        const QString refused = QStringLiteral("Unable to write to Quillstead.ini.");
        // Two rounds, because the second is the point: a dismissed box keeps back later errors of
        // the timer's checks, but not those of the user's own clicks.
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("sbSave")),
                              Qt::LeftButton);
            QTRY_VERIFY(shownMessageBox(refused));
            QTest::mouseClick(shownMessageBox(refused)->button(QMessageBox::Ok), Qt::LeftButton);
            QVERIFY(!shownMessageBox(refused));
        }
        QVERIFY(!shownMessageBox(diskFull));

        QVERIFY(disk.free());
        // The first line in the log is the success that ends the silence. QFileInfo is built anew
        // at each try, so the size is not a cached one.
        QTRY_VERIFY(QFileInfo(log).size() > 0);
        // The log's last page has room for many a line yet; a full device fails at once.
        form.edLogName->setText(QStringLiteral("/dev/full"));
        // The same text gets a box again, as a write has succeeded since the user dismissed the
        // last one.
        QTRY_VERIFY(shownMessageBox(diskFull));
        shownMessageBox(diskFull)->accept();
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
