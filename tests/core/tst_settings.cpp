// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeView.h"
#include "FileSizeLimit.h"
#include "HelperProcess.h"
#include "NonRegularFiles.h"
#include "TestFiles.h"
#include "config/Settings.h"
#include "model/EventTable.h"
#include "platform/ProfileFile.h"
#include "platform/RawText.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Two versions of slot 0 that a Save alternates between.
void putVersion(EventTable& table, int version)
{
    // Both versions have ten lines but differ in size: version 0 is "Orders" and the numbers 1 to
    // 9, version 1 a longer name and nine lines of 400 letters. A file mixed from the two would
    // match neither. The record is cleared first because append() adds to what is there.
    EventRecord& record = table.record(0);
    record.clear();
    record.append(version == 0 ? QStringLiteral("Orders") : QStringLiteral("Orders, renamed"));
    for (int line = 1; line < 10; ++line)
        record.append(version == 0 ? QString::number(line) : QString(400, QLatin1Char('x')));
}

// The child of killDuringASaveLeavesOneFileWhole: saves the two versions in turn until it is
// killed, and says on standard output when the first Save is done.
int saveUntilKilled(int argc, char* argv[])
{
    // The child inherits XDG_CONFIG_HOME from the test, so Settings::fileName() names the same
    // file in both processes.
    QCoreApplication app(argc, argv);
    FakeView view;
    EventTable table;
    Settings settings(table, view);
    // Loading comes before the first Save because the reading is what makes the slots this
    // object's own; see sectionsTheReadingNeverLoadedStayByteForByte.
    settings.LoadIni(false);
    for (int i = 0;; ++i) {
        // The file already holds version 0 when the child starts, so the first Save writes the
        // same text again and the second is the first to change it.
        putVersion(table, i % 2);
        settings.WriteIni();
        if (i == 0) {
            std::puts("saving");
            // Standard output is a pipe here and therefore fully buffered. Without the flush the
            // word would stay in the child and the test's waitForReadyRead() would time out.
            std::fflush(stdout);
        }
    }
}

// Turns a record into a list that QCOMPARE can check whole, number of lines included. A record
// without lines gives an empty list.
QStringList linesOf(const EventRecord& record)
{
    QStringList lines;
    for (int i = 0; i < record.count(); ++i)
        lines.append(record.line(i));
    return lines;
}

// Gives the text a Save writes for the empty slots from the given one up to the last. With ten
// slots, emptySections(2) holds the sections Event2 to Event9, and emptySections(0) the whole set.
QByteArray emptySections(int from)
{
    QByteArray text;
    for (int slot = from; slot < EventTable::SlotCount; ++slot)
        text += "[Event" + QByteArray::number(slot) + "]\nCount=0\n";
    return text;
}

// Makes file text fit for a row name: line ends become a visible \n and text over 60 bytes is cut.
// The argument is taken by value, so the caller's bytes keep their line ends.
QByteArray shown(QByteArray bytes)
{
    bytes.replace('\n', "\\n");
    return bytes.size() > 60 ? bytes.left(60) + "..." : bytes;
}

// The example of a file the tool writes: two defined slots and eight empty ones.
const QByteArray ExampleFile = "[Quillstead]\n"
                               "LogFileName=C:\\Logs\\watch.log\n"
                               "AutoTray=0\n"
                               "[Event0]\n"
                               "Count=10\n"
                               "Item0=Incoming orders\n"
                               "Item1=1\n"
                               "Item2=N:\\incoming\\*.csv\n"
                               "Item3=0\n"
                               "Item4=\n"
                               "Item5=5\n"
                               "Item6=1\n"
                               "Item7=1\n"
                               "Item8=\n"
                               "Item9=\n"
                               "[Event1]\n"
                               "Count=10\n"
                               "Item0=Nightly export missing\n"
                               "Item1=0\n"
                               "Item2=N:\\export\\daily.dat\n"
                               "Item3=1\n"
                               "Item4=notepad.exe C:\\Logs\\watch.log\n"
                               "Item5=60\n"
                               "Item6=0\n"
                               "Item7=0\n"
                               "Item8=C:\\Sounds\\alarm.wav\n"
                               "Item9=14:05:09\n" +
                               emptySections(2);

} // namespace

// The tests share one Settings object with its view and table, and init() resets what surrounds
// it. A typical test puts bytes in the file, loads them, edits the table or the view, saves, and
// compares the file byte for byte.
class SettingsTest : public QObject
{
    Q_OBJECT

private:
    // Optional so that init() can replace it: emplace() destroys the previous folder, which
    // removes its files, before it makes the next one.
    std::optional<QTemporaryDir> m_dir;
    FakeView m_view;
    EventTable m_table;
    // Works on the two members above for as long as it lives, so it is declared after them:
    // members are built in this order and destroyed in reverse.
    Settings m_settings{m_table, m_view};

    void put(const QByteArray& bytes) { QVERIFY(putFile(Settings::fileName(), bytes)); }

    static QByteArray contents() { return fileContents(Settings::fileName()); }

private Q_SLOTS:
    // Keeps Qt's standard locations away from those of the user who runs the tests. The settings
    // file itself is placed by XDG_CONFIG_HOME, which init() sets.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // QTest runs this before every test function and again before every data row, so no row sees
    // the file of the one before.
    void init()
    {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
        m_view = FakeView();
        // Plays the part of the window, where a click on the box saves the common settings.
        // Assigning a new FakeView drops the old callback, so this line has to follow it. A load
        // that checks the box then writes to the file as well.
        m_view.onAutoTrayClick = [this] { m_settings.WriteCommonIni(); };
        m_table.createRecords();
    }

    void settingsFileLivesInTheConfigFolder()
    {
        QCOMPARE(Settings::fileName(), m_dir->filePath(QStringLiteral("Quillstead.ini")));
        // Built anew for every operation: a changed folder takes effect at the next write.
        QTemporaryDir other;
        // The same Settings object is used on purpose: had it kept the name from before, the write
        // would land in the first folder. The next init() sets the variable again.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(other.path()));
        m_settings.WriteCommonIni();
        QVERIFY(QFile::exists(other.filePath(QStringLiteral("Quillstead.ini"))));
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("Quillstead.ini"))));
    }

    void commonPassReadsOnlyTheLogName()
    {
        // AutoTray=1 and a defined slot 0 are bait. A full pass would check the box, rewrite the
        // file and fill the slot; the common pass must do none of this. The blanks around the log
        // name are dropped in reading.
        const QByteArray file = "[Quillstead]\nLogFileName=  /var/log/watch.log  \nAutoTray=1\n"
                                "[Event0]\nCount=1\nItem0=Orders\n";
        put(file);
        m_settings.LoadIni(true);
        QCOMPARE(m_view.log, QStringLiteral("/var/log/watch.log"));
        QVERIFY(m_view.attached);
        QVERIFY(!m_view.autoTrayBox);
        QVERIFY(!m_table.record(0).isDefined());
        QCOMPARE(m_view.lines[0], QString());
        QCOMPARE(contents(), file);
    }

    void fullPassReadsCount_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("error");

        // The message of a load that needs the first line of a record that got none. A missing
        // Count or the plain text 0 means an empty slot and gives no error.
        const QString indexError = QStringLiteral("List index out of bounds (0)");
        QByteArray twelve = "Count=12\n";
        QStringList twelveLines;
        for (int i = 0; i < 12; ++i) {
            twelve += "Item" + QByteArray::number(i) + "=line " + QByteArray::number(i) + "\n";
            twelveLines.append(QStringLiteral("line %1").arg(i));
        }
        const auto row = [](const QByteArray& section, const QStringList& lines,
                            const QString& error) {
            // The name passes through "%s" so that a percent sign in it could not act as a format.
            // A null section means that the file has no [Event3] at all, which differs from a
            // section without keys.
            QTest::addRow("%s", section.isNull() ? "no section" : shown(section).constData())
                << section << lines << error;
        };
        row(QByteArray(), {}, {});
        row("Count=0\nItem0=a\n", {}, {});
        row("Item0=a\n", {}, {});
        row("Count=3\nItem0=a\nItem1=b\nItem2=c\n", {"a", "b", "c"}, {});
        row("Count=3\nItem0=a\nItem2=c\n", {"a", "c"}, {});
        row("Count=3\nItem0=a\nItem1=\nItem2=c\n", {"a", "", "c"}, {});
        // The hexadecimal count 3 takes Item0 to Item2 and leaves out Item3, which lies beyond it.
        row("Count=0x3\nItem0=a\nItem1=b\nItem2=c\nItem3=d\n", {"a", "b", "c"}, {});
        row("Count=$2\nItem0=a\nItem1=b\nItem2=c\n", {"a", "b"}, {});
        // Keys match in either case, and the number in the key decides the order of the lines, not
        // the place in the file.
        row("count=2\nITEM1=b\nitem0=a\n", {"a", "b"}, {});
        // The count is an upper bound, not a promise. Two items exist, so two lines are loaded,
        // and the row must also end in reasonable time.
        row("Count=2000000000\nItem0=a\nItem1=b\n", {"a", "b"}, {});
        row(twelve, twelveLines, {});
        row("Count=abc\nItem0=a\n", {}, indexError);
        // An empty slot is recognised by its text, not its value: countFromText() gives 0 for "00"
        // too, yet this row fails where Count=0 does not.
        row("Count=00\nItem0=a\n", {}, indexError);
        row("Count=\nItem0=a\n", {}, indexError);
        row("Count=-1\nItem0=a\n", {}, indexError);
        row("Count=3\n", {}, indexError);
        // Item1 is present here with the bytes FF FF, and still the outcome is that of Count=3
        // with no items: no lines and the index error.
        row("Count=2\nItem1=\xff\xff\n", {}, indexError);
    }

    void fullPassReadsCount()
    {
        QFETCH(QByteArray, section);
        QFETCH(QStringList, lines);
        QFETCH(QString, error);
        // The slot under test sits between two good neighbours. Slot 2 shows that what was read
        // before a damaged section stays loaded, and slot 4 shows whether the reading went on.
        QByteArray file = "[Quillstead]\nLogFileName=watch.log\n"
                          "[Event2]\nCount=1\nItem0=before\n";
        if (!section.isNull())
            file += "[Event3]\n" + section;
        file += "[Event4]\nCount=1\nItem0=after\n";
        put(file);
        // A line left from earlier, which the load has to remove even when the file has no section
        // for the slot or a damaged one.
        m_table.record(3).append(QStringLiteral("stale"));

        // Rows that expect no error hold an empty text, which is what errorOf() must give when the
        // load ends normally.
        QCOMPARE(errorOf([this] { m_settings.LoadIni(false); }), error);

        QVERIFY(m_view.attached);
        QCOMPARE(m_view.log, QStringLiteral("watch.log"));
        QCOMPARE(linesOf(m_table.record(2)), QStringList{QStringLiteral("before")});
        QCOMPARE(linesOf(m_table.record(3)), lines);
        // The view shows the first line of the record. value(0) gives an empty string for a list
        // without lines, so the check also covers empty and damaged slots.
        QCOMPARE(m_view.lines[3], lines.value(0));
        // The reading stops at a damaged section; the slots after it stay empty.
        const QStringList after =
            error.isEmpty() ? QStringList{QStringLiteral("after")} : QStringList();
        QCOMPARE(linesOf(m_table.record(4)), after);
        QCOMPARE(m_view.lines[4], after.value(0));
        QCOMPARE(contents(), file);
    }

    void countFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        // Text that is no number gives -1. The same value would come from a real "-1", so a caller
        // can't tell the two apart by the result.
        const auto row = [](const char* text, int count) {
            QTest::addRow("%s", text) << QString::fromLatin1(text) << count;
        };
        row("0", 0);
        row("00", 0);
        row("10", 10);
        row("+5", 5);
        row("-5", -5);
        // Hexadecimal after 0x, 0X or $: 1F is 1 * 16 + 15 = 31. A sign stands before the prefix,
        // so "-$10" is -16 while "0x-3" is refused.
        row("0x1F", 31);
        row("0X1f", 31);
        row("$1F", 31);
        row("-$10", -16);
        row("2147483647", 2147483647);
        row("0x", -1);
        row("0x-3", -1);
        row("$", -1);
        row("", -1);
        row("-", -1);
        row("abc", -1);
        row("1a", -1);
        row("1.5", -1);
        row("0x1G", -1);
        // One more than the largest 32-bit int. It is refused, not wrapped to a negative number or
        // cut to the limit.
        row("2147483648", -1);
        row("99999999999999999999", -1);
    }

    void countFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        // The leading :: is needed because the test slot has the same name and would hide the
        // function under test.
        QCOMPARE(::countFromText(text), count);
    }

    void autoTrayAtStart_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QByteArray>("rewritten");
        // The rewrite keeps the blanks after the equals sign; the old value's quotes go with it.
        QTest::newRow("1") << QByteArray("1") << true << QByteArray("AutoTray=1");
        QTest::newRow(" 1 ") << QByteArray(" 1 ") << true << QByteArray("AutoTray= 1");
        QTest::newRow("\"1\"") << QByteArray("\"1\"") << true << QByteArray("AutoTray=1");
        // After blanks and quotes are taken off, the value has to be exactly 1; "11" and "yes"
        // leave the box unchecked. These rows carry no rewritten line, since nothing is written
        // for them.
        for (const char* unset : {"0", "yes", "11", ""})
            QTest::addRow("%s", unset) << QByteArray(unset) << false << QByteArray();
    }

    void autoTrayAtStart()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, checked);
        QFETCH(QByteArray, rewritten);
        // The quotes around the log name reveal a write: the rewrite drops them. An unchanged file
        // in the unchecked rows therefore shows that the load wrote nothing.
        const QByteArray file =
            "[Quillstead]\nLogFileName=\"quoted.log\"\nAutoTray=" + value + "\n[Event0]\nCount=0\n";
        put(file);
        m_settings.LoadIni(false);
        QCOMPARE(m_view.autoTrayBox, checked);
        // Checking the box writes the common settings back at once, as a click would.
        QCOMPARE(contents(), checked ? "[Quillstead]\nLogFileName=quoted.log\n" + rewritten +
                                           "\n[Event0]\nCount=0\n"
                                     : file);
    }

    void refusedAutoTrayWriteStopsBeforeAnyRecord()
    {
        const QByteArray file = "[Quillstead]\nLogFileName=watch.log\nAutoTray=1\n"
                                "[Event0]\nCount=1\nItem0=Orders\n";
        put(file);
        m_table.record(5).append(QStringLiteral("stale"));
        QString error;
        {
            // Makes the write that follows the checking of the box fail. The block ends the limit
            // before the results are examined.
            const FileSizeLimit limit(8);
            error = errorOf([this] { m_settings.LoadIni(false); });
        }
        QCOMPARE(error, QStringLiteral("Unable to write to Quillstead.ini"));
        QVERIFY(m_view.autoTrayBox);
        QVERIFY(m_view.attached);
        // Slot 5 held a stale line and is empty now, so the load clears the records before it
        // comes to AutoTray. Slot 0 is empty although the file defines it, so the event sections
        // come after.
        for (int slot = 0; slot < EventTable::SlotCount; ++slot)
            QVERIFY2(!m_table.record(slot).isDefined(), qPrintable(QString::number(slot)));
        QCOMPARE(m_view.lines[0], QString());
        QCOMPARE(contents(), file);
    }

    void exampleFileRoundTrip()
    {
        put(ExampleFile);
        m_settings.LoadIni(false);
        QCOMPARE(m_view.log, QStringLiteral("C:\\Logs\\watch.log"));
        QVERIFY(!m_view.autoTrayBox);
        QCOMPARE(m_view.lines[0], QStringLiteral("Incoming orders"));
        QCOMPARE(m_view.lines[1], QStringLiteral("Nightly export missing"));
        QCOMPARE(m_table.record(0).line(Field::FileName), QStringLiteral("N:\\incoming\\*.csv"));
        QCOMPARE(m_table.record(1).line(Field::LastCheck), QStringLiteral("14:05:09"));
        for (int slot = 2; slot < EventTable::SlotCount; ++slot)
            QVERIFY(!m_table.record(slot).isDefined());

        // The Save gives back the same bytes because the example has its sections in the order a
        // Save writes them and its values hold no outer quotes or blanks. WriteCommonIni() then
        // agrees too, as the unchecked box gives AutoTray=0.
        m_settings.WriteIni();
        QCOMPARE(contents(), ExampleFile);
        m_settings.WriteCommonIni();
        QCOMPARE(contents(), ExampleFile);
    }

    void firstWriteCreatesTheFile()
    {
        // No file exists yet. The load accepts that without an error and counts the slots as
        // loaded, which is why the Save below writes a section for the ten of them.
        m_settings.LoadIni(false);
        m_view.log = QStringLiteral("watch.log");
        for (const char* line : {"Name", "1", "/srv/in/*.csv", "0", "", "5", "1", "1", "", ""})
            m_table.record(1).append(QString::fromLatin1(line));
        m_settings.WriteIni();
        // There is no AutoTray line: WriteIni() writes the log name from the common settings, and
        // AutoTray is left to WriteCommonIni().
        QCOMPARE(contents(), "[Quillstead]\nLogFileName=watch.log\n[Event0]\nCount=0\n"
                             "[Event1]\nCount=10\nItem0=Name\nItem1=1\nItem2=/srv/in/*.csv\n"
                             "Item3=0\nItem4=\nItem5=5\nItem6=1\nItem7=1\nItem8=\nItem9=\n" +
                                 emptySections(2));
    }

    void writeIniReplacesEventSectionsWhole()
    {
        QByteArray longRecord = "Count=11\n";
        // The loop runs to 11 inclusive and so writes twelve items under Count=11. Item11 is never
        // loaded, yet it must vanish with the rest when the section is replaced.
        for (int i = 0; i <= 11; ++i)
            longRecord += "Item" + QByteArray::number(i) + "=old " + QByteArray::number(i) + "\n";
        put("; another program's settings\n[Other]\nKey=1\n\n"
            "[Quillstead]\nLogFileName=old.log\nAutoTray=yes\n"
            "[Event0]\n" +
            longRecord + "[Event1]\nCount=1\nItem0=cleared\n");
        m_settings.LoadIni(false);
        m_view.log = QStringLiteral("new.log");
        m_table.record(0).clear();
        m_table.record(0).append(QStringLiteral("short"));
        m_table.record(0).append(QStringLiteral("1"));
        m_table.record(1).clear();

        m_settings.WriteIni();
        // The old section of slot 0 goes as a whole; overwriting key by key would leave Item2 to
        // Item11 behind. The foreign section, its comment and the odd AutoTray value stay as they
        // were.
        QCOMPARE(contents(), "; another program's settings\n[Other]\nKey=1\n\n"
                             "[Quillstead]\nLogFileName=new.log\nAutoTray=yes\n"
                             "[Event0]\nCount=2\nItem0=short\nItem1=1\n" +
                                 emptySections(1));
    }

    void writeCommonIni_data()
    {
        QTest::addColumn<bool>("autoTray");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("checked") << true << QByteArray("AutoTray=1");
        QTest::newRow("unchecked") << false << QByteArray("AutoTray=0");
    }

    void writeCommonIni()
    {
        QFETCH(bool, autoTray);
        QFETCH(QByteArray, expected);
        // A file without the common section: it is added at the end, after the sections already
        // there.
        put("[Event0]\nCount=0\n");
        // The blank at the front reaches the file as it is. It is the reading that trims, as
        // commonPassReadsOnlyTheLogName shows.
        m_view.log = QStringLiteral(" spaced.log");
        m_view.autoTrayBox = autoTray;
        m_settings.WriteCommonIni();
        QCOMPARE(contents(),
                 "[Event0]\nCount=0\n[Quillstead]\nLogFileName= spaced.log\n" + expected + "\n");
    }

    void recordLinesSurviveWriteAndLoad()
    {
        // A line this long shows that neither the write nor the load cuts a value at some buffer
        // size.
        const QString longLine(3000, QLatin1Char('x'));
        const QStringList written{QStringLiteral("\"Quoted name\""), QStringLiteral("  padded  "),
                                  QString(), QStringLiteral("Überwachung ✓"), longLine};
        m_settings.LoadIni(false);
        for (const QString& line : written)
            m_table.record(7).append(line);
        m_settings.WriteIni();

        // A new view and table, so that the lines checked can have come from the file alone.
        FakeView view;
        EventTable table;
        Settings(table, view).LoadIni(false);
        // Quotes around the first line and blanks around the second are lost in reading, since
        // values are written without protection for them. The empty line keeps its place.
        QCOMPARE(linesOf(table.record(7)),
                 QStringList({QStringLiteral("Quoted name"), QStringLiteral("padded"), QString(),
                              QStringLiteral("Überwachung ✓"), longLine}));
        QCOMPARE(view.lines[7], QStringLiteral("Quoted name"));
    }

    // A refused value stops the Save before anything reaches the file: it stays whole.
    void lineBreakInRecordIsRefused()
    {
        put(ExampleFile);
        m_settings.LoadIni(false);
        m_view.log = QStringLiteral("new.log");
        // Written as it stands, this value would end its line and open a second [Quillstead]
        // section that a later load could read as settings. The changed log name shows that the
        // whole Save is given up, not just this slot.
        m_table.record(5).append(QStringLiteral("evil\n[Quillstead]\nAutoTray=1"));
        QCOMPARE(errorOf([this] { m_settings.WriteIni(); }),
                 QStringLiteral("Unable to write to Quillstead.ini"));
        QCOMPARE(contents(), ExampleFile);
    }

    // The reading stops at a damaged section; a Save then keeps that section and every one after
    // it as the file has them, until the user saves or clears the slot itself.
    void sectionsTheReadingNeverLoadedStayByteForByte()
    {
        const QByteArray common = "[Quillstead]\nLogFileName=watch.log\n";
        const QByteArray zero = "[Event0]\nCount=1\nItem0=Orders\n";
        const QByteArray damaged = "[Event3]\nCount=abc\nItem0=Damaged\n";
        // Written the way a person might: lower-case section, CR LF, indented key, single quotes
        // and a comment. A Save that read this section and wrote it anew would change its bytes.
        const QByteArray four =
            "[event4]\r\n  count = 2\r\nItem0 = 'Four'\r\nItem1=1\r\n; mine\r\n";
        const QByteArray five = "[Event5]\nCount=1\nItem0=Five\n";
        put(common + zero + damaged + four + five);
        QCOMPARE(errorOf([this] { m_settings.LoadIni(false); }),
                 QStringLiteral("List index out of bounds (0)"));
        // The reading owns slots 0 to 2. Slots 1 and 2 have no section in the file, but the
        // reading passed them before it stopped at slot 3, so they count as loaded and empty.
        for (int slot = 0; slot < EventTable::SlotCount; ++slot)
            QCOMPARE(m_settings.ownsSlot(slot), slot < 3);

        // Slot 0 saved unchanged: rewritten, as a new section at the end, with the empty slots 1
        // and 2 the reading loaded.
        m_settings.claimSlot(0);
        m_settings.WriteIni();
        QCOMPARE(contents(),
                 common + damaged + four + five + zero + "[Event1]\nCount=0\n[Event2]\nCount=0\n");

        // Slot 4 cleared, slot 5 saved: replaced as any slot, although the editor showed them
        // empty.
        m_settings.claimSlot(4);
        // Slot 0 serves as the source of a ten-line record for slot 5. The checks below rest on
        // its Count of 10 and the name Orders.
        putVersion(m_table, 0);
        m_table.record(5) = m_table.record(0);
        m_settings.claimSlot(5);
        m_settings.WriteIni();
        const ProfileFile after(Settings::fileName());
        QCOMPARE(after.readString("Event3", "Item0", {}), QByteArray("Damaged"));
        // A cleared slot keeps nothing but its count: the old Item0 and Item1 are gone. The user's
        // comment from that section survives, as the last check shows.
        QCOMPARE(after.keys("Event4"), QList<QByteArray>{"Count"});
        QCOMPARE(after.readString("Event4", "Count", {}), QByteArray("0"));
        QCOMPARE(after.readString("Event5", "Count", {}), QByteArray("10"));
        QCOMPARE(after.readString("Event5", "Item0", {}), QByteArray("Orders"));
        QVERIFY(contents().contains("; mine\r\n"));
    }

    // A FIFO reads as an absent file without blocking; as nothing was loaded from it, a Save
    // claims no slot it did not ask for, and it refuses to write through the FIFO.
    void fifoReadsAsAbsentAndIsNeverWritten()
    {
        QVERIFY(makeNonRegularFile(QStringLiteral("fifo"), Settings::fileName()));
        m_settings.LoadIni(false);
        QCOMPARE(m_view.log, QString());
        // This differs from a file that does not exist, where the load does make the slots its
        // own; see firstWriteCreatesTheFile.
        for (int slot = 0; slot < EventTable::SlotCount; ++slot)
            QVERIFY(!m_settings.ownsSlot(slot));
        m_settings.claimSlot(0);
        QCOMPARE(errorOf([this] { m_settings.WriteIni(); }),
                 QStringLiteral("Unable to write to Quillstead.ini"));
        // A Save that put a new file in place of the old name would turn the FIFO into a regular
        // file, so its type is looked up again.
        struct stat status = {};
        QCOMPARE(::stat(QFile::encodeName(Settings::fileName()).constData(), &status), 0);
        QVERIFY(S_ISFIFO(status.st_mode));
    }

    void bytesThatAreNotUtf8SurviveLoadAndSave()
    {
        // The byte E9 alone is not UTF-8, and Item8 ends in a cut sequence. fromRaw() keeps such a
        // byte as a lone surrogate, E9 as U+DCE9, and toRaw() turns it back, so load and Save must
        // return the same file.
        const QByteArray file =
            "[Quillstead]\nLogFileName=/var/log/caf\xe9.log\nAutoTray=0\n"
            "[Event0]\nCount=10\nItem0=Caf\xe9\nItem1=1\nItem2=/srv/w\xe9/*.csv\n"
            "Item3=0\nItem4=\nItem5=5\nItem6=1\nItem7=1\nItem8=\xff\xfe\xc3\n"
            "Item9=\n" +
            emptySections(1);
        put(file);
        m_settings.LoadIni(false);
        QCOMPARE(m_view.lines[0], fromRaw("Caf\xe9"));
        QCOMPARE(toRaw(m_table.record(0).line(Field::FileName)), QByteArray("/srv/w\xe9/*.csv"));
        QCOMPARE(toRaw(m_view.log), QByteArray("/var/log/caf\xe9.log"));
        m_settings.WriteIni();
        QCOMPARE(contents(), file);
    }

    // A byte-order mark, CR LF line ends and keys spelled by hand, kept by every write.
    void handEditedFileKeepsItsShape()
    {
        const QByteArray bom = "\xEF\xBB\xBF";
        // The load checks the box and so writes the common settings back at once. The quotes go,
        // while the spelling of the keys and the blanks around the equals signs stay.
        put(bom + "; by hand\r\n[quillstead]\r\nlogfilename = \"watch.log\"\r\nautotray = 1\r\n");
        m_settings.LoadIni(false);
        QVERIFY(m_view.autoTrayBox);
        QCOMPARE(m_view.log, QStringLiteral("watch.log"));
        QByteArray expected = bom + "; by hand\r\n[quillstead]\r\nlogfilename = watch.log\r\n"
                                    "autotray = 1\r\n";
        QCOMPARE(contents(), expected);
        m_settings.WriteIni();
        // New sections take the line end the file already uses, so the expected text has its line
        // feeds replaced by CR LF.
        QCOMPARE(contents(), expected + emptySections(0).replace("\n", "\r\n"));
    }

    // A Save killed at any moment leaves the old file or the new one, whole.
    void killDuringASaveLeavesOneFileWhole()
    {
        QList<QByteArray> versions;
        m_settings.LoadIni(false);
        // Version 1 is saved first and version 0 last. With prepend() the list index equals the
        // version number, and the file starts the runs with version 0.
        for (int version : {1, 0}) {
            putVersion(m_table, version);
            m_settings.WriteIni();
            versions.prepend(contents());
        }
        for (int run = 0; run < 20; ++run) {
            QProcess saver;
            endWithTest(saver);
            // Starts this same program again; main() sees the argument and runs saveUntilKilled()
            // instead of the tests.
            saver.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--save-until-killed")});
            // Waits for the word the child prints after its first Save, so the kill falls among
            // the Saves and not into the start of the process.
            QVERIFY(saver.waitForReadyRead(30000));
            // A random pause of up to 20 ms lets the runs hit different moments of a Save. The
            // kill that follows gives the child no chance to clean up.
            QThread::usleep(QRandomGenerator::global()->bounded(20000));
            saver.kill();
            QVERIFY(saver.waitForFinished(30000));
            const QByteArray left = contents();
            QVERIFY2(versions.contains(left), left.constData());
        }
    }

    // A Save that fills a real file system half-way fails and leaves the old file whole.
    void fullFileSystemStopsASaveHalfWay()
    {
        QTemporaryDir disk;
        const QByteArray mountPoint = QFile::encodeName(disk.path());
        if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k,mode=0700") != 0)
            QFAIL("mounting a small file system needs the superuser");
        // Declared after the folder and therefore run before the folder is removed. MNT_DETACH
        // takes the mount away even if something in it is still open.
        const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
        qputenv("XDG_CONFIG_HOME", mountPoint);
        put(ExampleFile);
        m_settings.LoadIni(false);

        // Fill the disk, then give back 8 KiB: less than the new file needs.
        const QByteArray filler = mountPoint + "/filler";
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        const QByteArray block(4096, 'f');
        off_t size = 0;
        // Writes full blocks until one no longer fits, so size counts the complete blocks alone.
        while (::write(fd, block.constData(), block.size()) == block.size())
            size += block.size();
        // Gives back two blocks of 4096 bytes and whatever an incomplete last write left. The
        // 12000 letters put in slot 2 need more than these 8192 bytes, so the write starts and
        // then runs out of space.
        QCOMPARE(::ftruncate(fd, size - 8192), 0);
        ::close(fd);
        m_table.record(2).append(QString(12000, QLatin1Char('n')));

        QCOMPARE(errorOf([this] { m_settings.WriteIni(); }),
                 QStringLiteral("Unable to write to Quillstead.ini"));
        QCOMPARE(contents(), ExampleFile);
        // Hidden files are listed too, so that a half-written temporary file left behind would
        // show up here.
        QCOMPARE(
            QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase),
            QStringList({QStringLiteral("filler"), QStringLiteral("Quillstead.ini")}));

        // With the space back, the same Save succeeds without a new load: the failure has cost
        // neither the edited record nor the ownership of the slots.
        QVERIFY(QFile::remove(QFile::decodeName(filler)));
        m_settings.WriteIni();
        QCOMPARE(ProfileFile(Settings::fileName()).readString("Event2", "Item0", {}).size(), 12000);
    }
};

int main(int argc, char* argv[])
{
    // Comes before the application object below, because saveUntilKilled() makes its own and a
    // process may have just one.
    if (argc == 2 && std::strcmp(argv[1], "--save-until-killed") == 0)
        return saveUntilKilled(argc, argv);
    QCoreApplication app(argc, argv);
    SettingsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_settings.moc"
