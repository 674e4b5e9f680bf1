// SPDX-License-Identifier: GPL-3.0-or-later

#include "EventLines.h"
#include "MainWindowFixture.h"
#include "SlowFolder.h"
#include "TestFiles.h"

#include "config/Settings.h"
#include "platform/ProfileFile.h"
#include "platform/TimerList.h"
#include "ui/widgets/CheckListBox.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Works the main window while two checks wait on a slow folder, then compares log, editor and
// settings file with the data row. init() mounts the share, writes three events in the form
// section() gives them, and restarts the window on that file. The test starts Alpha and Witness,
// does the row's one action while both still run, and waits for Witness in the log before it
// judges Alpha. That wait matters: without it, a missing Alpha line could just mean that the
// listing is still going on.
QByteArray section(int slot, const EventLines& lines)
{
    // Count is the fixed text 10, while the Item lines follow the list, so the two agree only when
    // lines() gives ten values.
    QByteArray text = "[Event" + QByteArray::number(slot) + "]\nCount=10\n";
    const QStringList values = lines.lines();
    for (int line = 0; line < values.size(); ++line)
        text += "Item" + QByteArray::number(line) + '=' + values[line].toUtf8() + '\n';
    return text;
}
} // namespace

// The user goes on working while a share takes its time to list: each click and key runs when
// it comes, against the window as the user sees it, and a check that the user stops or changes
// meanwhile does not fire. "Alpha" and "Witness" are absence checks of the same slow share that
// fire; "Witness" is left alone, so its log line shows that the listing has ended.
class SlowListingTest : public MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void userActsDuringAListing_data();
    void userActsDuringAListing();

private:
    CheckListBox* list() const { return form()->lxEventList; }
    QLineEdit* eventName() const { return control<QLineEdit>(QStringLiteral("edEventName")); }
    void clickLine(int line) const
    {
        // Item views take their mouse events on the viewport, and visualItemRect() is in viewport
        // coordinates too, so both halves of the call must use it.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(list()->item(line)).center());
    }
    void trigger(const char* action) const { control<QAction>(QLatin1String(action))->trigger(); }
    // Reads the file, not the window, so text typed but not saved does not show here. The default
    // tells a missing key from an empty value.
    QByteArray setting(int slot, const char* key) const
    {
        return ProfileFile(Settings::fileName())
            .readString("Event" + QByteArray::number(slot), key, "<absent>");
    }
    QStringList logged() const;

    std::unique_ptr<SlowFolder> m_share;
    std::unique_ptr<QTemporaryDir> m_files;
};

void SlowListingTest::init()
{
    QVERIFY2(SlowFolder::available(), "FUSE is needed (fuse3 and python3-fusepy)");
    MainWindowFixture::init();
    m_files = std::make_unique<QTemporaryDir>();
    m_share = std::make_unique<SlowFolder>(20, 2000);
    QVERIFY(m_share->isMounted());
    // Both paths lie directly in the share's folder, so one listing can answer both checks.
    const auto slowAbsence = [this](const char* name, const char* missing) {
        return EventLines{.name = QLatin1String(name),
                          .fileName = m_share->path() + u'/' + QLatin1String(missing),
                          .checkMode = QStringLiteral("1"),
                          .period = QStringLiteral("0")};
    };
    QVERIFY(putFile(
        Settings::fileName(),
        "[Quillstead]\nLogFileName=" + m_files->filePath(QStringLiteral("events.log")).toUtf8() +
            "\nAutoTray=0\n" + section(0, slowAbsence("Alpha", "missing0")) +
            section(1, slowAbsence("Witness", "missing1")) +
            section(2, EventLines{.name = QStringLiteral("Beta"),
                                  .fileName = QStringLiteral("/srv/beta.dat")})));
    // The window has to start again here, after the file is written, to take its events from it.
    restart();
}

void SlowListingTest::cleanup()
{
    // The window's side is taken down before the share, so the share is still mounted during the
    // fixture's cleanup.
    MainWindowFixture::cleanup();
    m_share.reset();
}

QStringList SlowListingTest::logged() const
{
    QStringList names;
    const QList<QByteArray> lines =
        fileContents(m_files->filePath(QStringLiteral("events.log"))).split('\n');
    for (const QByteArray& line : lines) {
        // The event's name is the third comma-separated field. A line with fewer fields, such as
        // the empty piece after the last line break, gives an empty name and is skipped.
        const QString name = QString::fromUtf8(line).section(u',', 2, 2);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

void SlowListingTest::userActsDuringAListing_data()
{
    QTest::addColumn<QString>("action");
    // What the editor shows afterwards, the names slots 0 and 2 have in the file, and whether
    // Alpha's check fired.
    QTest::addColumn<QString>("editorName");
    QTest::addColumn<QByteArray>("savedName0");
    QTest::addColumn<QByteArray>("savedName2");
    QTest::addColumn<bool>("alphaFired");

    // The typed text reaches only the editor: without a Save, slot 2 is still "Beta" in the file,
    // and Alpha's running check is untouched.
    QTest::newRow("select another line, then type")
        << "select and type"
        << "Beta typed" << QByteArray("Alpha") << QByteArray("Beta") << true;
    // Saving slot 0 changes the event under its running check, so the answer that comes later must
    // not fire.
    QTest::newRow("Save, then select another line")
        << "save and select"
        << "Beta" << QByteArray("Alpha saved") << QByteArray("Beta") << false;
    // The cleared slot has no Item0 in the file any more, so setting() falls back to its default.
    QTest::newRow("Clear the slot being checked")
        << "clear"
        << "" << QByteArray("<absent>") << QByteArray("Beta") << false;
    QTest::newRow("uncheck the slot being checked")
        << "uncheck"
        << "Alpha" << QByteArray("Alpha") << QByteArray("Beta") << false;
    // Alpha is checked already, and checking it once more must not drop the check in progress.
    QTest::newRow("+ checks every line")
        << "plus"
        << "Alpha" << QByteArray("Alpha") << QByteArray("Beta") << true;
    QTest::newRow("- unchecks every line")
        << "minus"
        << "Alpha" << QByteArray("Alpha") << QByteArray("Beta") << false;
    QTest::newRow("the About box") << "about"
                                   << "Alpha" << QByteArray("Alpha") << QByteArray("Beta") << true;
    QTest::newRow("the log viewer") << "viewer"
                                    << "Alpha" << QByteArray("Alpha") << QByteArray("Beta") << true;
}

void SlowListingTest::userActsDuringAListing()
{
    QFETCH(QString, action);
    QFETCH(QString, editorName);
    QFETCH(QByteArray, savedName0);
    QFETCH(QByteArray, savedName2);
    QFETCH(bool, alphaFired);
    // Without commas this line yields no name in logged(), so it cannot upset the test for the
    // first name below.
    if (action == "viewer")
        QVERIFY(putFile(m_files->filePath(QStringLiteral("events.log")), "an older line\r\n"));
    TimerList& timers = form()->timerList();
    form()->setChecked(0, true);
    form()->setChecked(1, true);
    // This tick starts both checks. Timer handles are the slot plus one: 1 is Alpha in slot 0, 2
    // is Witness in slot 1.
    timers.tick();
    QVERIFY(timers.isRunning(1) && timers.isRunning(2));

    if (action == "select and type") {
        clickLine(2);
        // Focus set from code does not select the text in a QLineEdit, so the keys add to the name
        // instead of replacing it: "Beta" becomes "Beta typed".
        eventName()->setFocus();
        QTest::keyClicks(eventName(), QStringLiteral(" typed"));
    } else if (action == "save and select") {
        clickLine(0);
        eventName()->setFocus();
        QTest::keyClicks(eventName(), QStringLiteral(" saved"));
        trigger("mn1Save");
        clickLine(2);
    } else if (action == "clear") {
        clickLine(0);
        trigger("pm1DeleteEvent");
    } else if (action == "uncheck") {
        clickLine(0);
        QTest::keyClick(list(), Qt::Key_Space);
    } else if (action == "plus" || action == "minus") {
        clickLine(0);
        QTest::keyClick(list(), action == "plus" ? Qt::Key_Plus : Qt::Key_Minus);
        // Minus has stopped the witness too, and without a new start the wait below would run into
        // its timeout.
        if (action == "minus") {
            // The witness starts again, after the dropped listings: its line comes once they end.
            form()->setChecked(1, true);
            timers.tick();
        }
    } else if (action == "about" || action == "viewer") {
        trigger(action == "about" ? "mn1About" : "Viewlog1");
        QTRY_VERIFY(QApplication::activeModalWidget());
        QCOMPARE(QApplication::activeModalWidget()->objectName(),
                 action == "about" ? QStringLiteral("AboutBox") : QStringLiteral("frmViewLog"));
        QApplication::activeModalWidget()->close();
    }
    // All of it happened while the share was still listing.
    QVERIFY(timers.isRunning(2));
    // A Witness line at this point would mean that the action came too late to test anything.
    QCOMPARE(logged().count(QStringLiteral("Witness")), 0);

    // The two answers come from one listing, and the log takes Alpha's lines first.
    QTRY_VERIFY_WITH_TIMEOUT(logged().contains(QStringLiteral("Witness")), 20000);
    // The wait above ensures at least one name, which first() needs. When Alpha must not fire, the
    // next line also rules out an Alpha that comes after Witness.
    QCOMPARE(logged().first() == QStringLiteral("Alpha"), alphaFired);
    QCOMPARE(logged().contains(QStringLiteral("Alpha")), alphaFired);
    QCOMPARE(eventName()->text(), editorName);
    QCOMPARE(setting(0, "Item0"), savedName0);
    QCOMPARE(setting(2, "Item0"), savedName2);
}

QTEST_MAIN(SlowListingTest)
#include "tst_slowlisting.moc"
