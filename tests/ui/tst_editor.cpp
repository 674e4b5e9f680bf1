// SPDX-License-Identifier: GPL-3.0-or-later

#include "EventLines.h"
#include "MainWindowFixture.h"
#include "MessageBoxes.h"
#include "SlowFolder.h"
#include "Tasks.h"
#include "TestFiles.h"
#include "config/Settings.h"
#include "platform/ProfileFile.h"
#include "platform/RawText.h"
#include "ui/widgets/CheckListBox.h"
#include "ui/widgets/EditButton.h"
#include "ui/widgets/SpinEdit.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {

// A record as the editor saves it, with every flag on.
QStringList savedEvent(const QString& name)
{
    // The position of a line is its meaning: name, automatic start, watched file, check mode,
    // command, period, two more flags, sound, last check. The fourth line is a choice and no
    // switch: "0" fires on existence, "1" on absence. Tests change single lines through the Field
    // indexes and count on ten lines in this order.
    return {name,
            QStringLiteral("1"),
            QStringLiteral("/srv/in/*.csv"),
            QStringLiteral("0"),
            QStringLiteral("notify-send in"),
            QStringLiteral("5"),
            QStringLiteral("1"),
            QStringLiteral("1"),
            QStringLiteral("/srv/ding.wav"),
            QString()};
}

// Handed to the reader as the default, so a key that is not in the file can be told from one that
// holds an empty value or "0".
const QByteArray Absent = QByteArrayLiteral("<absent>");

// Builds a reader of the settings file on each call, so a test compares what is stored at that
// moment and not what the window holds in memory.
QByteArray setting(const char* section, const char* key)
{
    return ProfileFile(Settings::fileName()).readString(section, key, Absent);
}

// Types each character as a key press carrying it, as a keyboard layout would deliver it.
void type(QWidget* widget, const QString& text)
{
    // The events go straight to the widget and are handled before sendEvent returns, so the text
    // and the count of refusals can be checked right after the call. Only presses are sent, no
    // releases.
    for (QChar c : text) {
        // Qt names the letter keys by their capitals: "a" (0x61) becomes 0x41, which is Qt::Key_A.
        // A character beyond ASCII has no such key and goes as Key_unknown; the widget then has
        // only the event's text to go by.
        const int key = c.unicode() < 0x80 ? c.toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// Runs `answer` on the next modal window, a file dialog, once it is open.
bool answerModal(const std::function<void(QWidget*)>& answer)
{
    // Set by the condition below while it waits, so that the window found is the one handed to the
    // answer.
    QWidget* modal = nullptr;
    // The wait runs the event loop, which lets a dialog asked for by a click come up. It gives up
    // after ten seconds and returns false, so a caller has to check the result or its answer may
    // not have run at all.
    if (!QTest::qWaitFor(
            [&] {
                modal = QApplication::activeModalWidget();
                return modal != nullptr;
            },
            10000))
        return false;
    // The dialog is still open here and nothing in this function closes it. An answer that merely
    // keeps the pointer leaves it to the test to accept or reject the dialog later.
    answer(modal);
    return true;
}

// How a widget answered a drag: whether it accepted the enter, the move and the drop, and the
// actions it chose for the move and the drop.
struct DropAnswers
{
    // The defaults stand for a widget that refuses everything.
    bool enter = false;
    bool move = false;
    bool drop = false;
    Qt::DropAction moveAction = Qt::IgnoreAction;
    Qt::DropAction dropAction = Qt::IgnoreAction;
};

// Drags data onto the widget and drops it there as Qt hands on a drag from another program: the
// move comes already accepted when the enter was, and Qt's routing gives the move and the drop
// only to a widget that accepted the enter. Shift held proposes a move.
DropAnswers dropOnto(QWidget* widget, const QMimeData& data,
                     Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The middle of the widget is used for all three events; the drag has no path from outside.
    const QPoint at = widget->rect().center();
    DropAnswers answers;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(widget, &enter);
    answers.enter = enter.isAccepted();
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, modifiers);
    // Without this a widget that accepts the enter and leaves the move alone would look as if it
    // refused the move, which is not how it fares in a real drag.
    move.setAccepted(answers.enter);
    QApplication::sendEvent(widget, &move);
    answers.move = move.isAccepted();
    answers.moveAction = move.dropAction();
    QDropEvent drop(at, actions, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(widget, &drop);
    // Unlike the move, the drop is not marked as accepted beforehand, so this is the widget's own
    // answer.
    answers.drop = drop.isAccepted();
    answers.dropAction = drop.dropAction();
    return answers;
}

// The caller owns the result; the events of dropOnto just point to it, so it has to live until
// that call returns. The bytes are set as they are, without a pass through QUrl, which lets a test
// send an escape such as %E9 that is not UTF-8.
QMimeData* uriList(const QByteArray& uris)
{
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), uris);
    return data;
}

} // namespace

// The event editor: filling, saving and clearing an event, the period field, the pickers and
// the common settings.
class EditorTest : public MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs each private slot as a test, and one with a twin named _data once for each row
    // the twin adds. A new test has to be declared here to be run.
    void fillReadsEachFlagExactly_data();
    void fillReadsEachFlagExactly();
    void fillStopsAtTheFirstMissingLine();
    void emptySlotEmptiesTheEditor();

    void saveFromAnUntouchedEditor();
    void saveCopiesTheEditor_data();
    void saveCopiesTheEditor();
    void saveStopsARunningEvent();
    void clearOnAnEmptySlotWritesNothing();
    void saveAndClearReachSlotsTheReadingNeverLoaded();
    void clearEmptiesTheSlotAndRewritesEverySection();

    void reselectionDropsEdits();
    void oneShotCheckOfAnotherSlotRefillsTheEditor();
    void reactionErrorsReachTheCodeThatChangedTheMark();
    void plusAndMinusSetEveryMark();

    void periodTyping_data();
    void periodTyping();
    void periodStepping_data();
    void periodStepping();
    void periodIsASpinButton();

    void pickers_data();
    void pickers();
    void pickerStartsFromTheFieldText();
    void openPickerListsEveryFile_data();
    void openPickerListsEveryFile();
    void altDownOpensThePicker();
    void pickerShowsTheDetailsWhole();
    void saveDialogNeedsAnExistingFolder();

    void commonSettingsAreWrittenAtOnce();

    void fileDrops_data();
    void fileDrops();
    void fileNameDropWaitsForNoShare();
    void droppedProgramRunsAtTheFiring();
    void executeRefusesANameNoLineHolds();

    void pastedLineBreakBecomesASpace_data();
    void pastedLineBreakBecomesASpace();

private:
    // The picker fields and the period field are line edits too, so their text can be reached this
    // way. Tests that need their buttons or signals ask control for an EditButton or a SpinEdit.
    QLineEdit* field(const char* name) const { return control<QLineEdit>(QLatin1String(name)); }
    QCheckBox* box(const char* name) const { return control<QCheckBox>(QLatin1String(name)); }
    // Item 0 stands for existence and item 1 for absence, the same numbers as in the check mode
    // line of a record. The index follows the order in which findChildren gives the buttons.
    QRadioButton* checkModeItem(int index) const
    {
        return control(QStringLiteral("rbFileExists"))->findChildren<QRadioButton*>().at(index);
    }
    // The bold font is the sign that the editor holds changes not yet saved.
    bool saveMarked() const { return control(QStringLiteral("sbSave"))->font().bold(); }

    // Puts a record into a slot the way the start-up reading does.
    void define(int slot, const QStringList& lines);
    void activate();
};

// Changes the record and the caption in the list, and neither the settings file nor the editor: a
// test that needs the editor filled calls lxEventListClick afterwards. An empty list of lines
// gives an empty caption, as value(0) does not fail where at(0) would.
void EditorTest::define(int slot, const QStringList& lines)
{
    fillRecord(form()->eventTable().record(slot), lines);
    form()->setLineText(slot, lines.value(0));
}

// Focus events depend on the window being active. The log file's name is written when its field
// loses the focus, so a test of that has to call this first.
void EditorTest::activate()
{
    form()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form()));
}

void EditorTest::fillReadsEachFlagExactly_data()
{
    // Two rules meet in this table. Automatic start and the message box are on for exactly "1";
    // absence and the cycled flag are on for everything except exactly "0". So "true" or an empty
    // line turns the first two off and the other two on, and " 0" with its blank does not count as
    // "0".
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("autoStart");
    QTest::addColumn<bool>("absence");
    QTest::addColumn<bool>("messageBox");
    QTest::addColumn<bool>("cycled");

    // The same text in the four flag lines; each reader has its own exact test.
    QTest::newRow("1") << "1" << true << true << true << true;
    QTest::newRow("0") << "0" << false << false << false << false;
    QTest::newRow("true") << "true" << false << true << false << true;
    QTest::newRow("blank 1") << " 1" << false << true << false << true;
    QTest::newRow("blank 0") << " 0" << false << true << false << true;
    QTest::newRow("2") << "2" << false << true << false << true;
    QTest::newRow("empty") << "" << false << true << false << true;
}

void EditorTest::fillReadsEachFlagExactly()
{
    QFETCH(QString, value);
    QFETCH(bool, autoStart);
    QFETCH(bool, absence);
    QFETCH(bool, messageBox);
    QFETCH(bool, cycled);

    QStringList lines = savedEvent(QStringLiteral("Orders"));
    // One text goes into all four lines, so a reader that used a neighbour's rule would show up in
    // the rows where the two rules differ.
    for (int flag : {Field::AutoStart, Field::CheckMode, Field::MessageBox, Field::Cycled})
        lines[flag] = value;
    lines[Field::LastCheck] = QStringLiteral("09:15:00");
    define(0, lines);
    // Fills the editor from the selected slot, which in a fresh window is the first one.
    form()->lxEventListClick();

    QCOMPARE(box("cbAutoStart")->isChecked(), autoStart);
    // Both buttons are checked, since a group with neither chosen would satisfy a look at one of
    // them.
    QCOMPARE(checkModeItem(1)->isChecked(), absence);
    QCOMPARE(checkModeItem(0)->isChecked(), !absence);
    QCOMPARE(box("cbMessageBox")->isChecked(), messageBox);
    QCOMPARE(box("cbCycled")->isChecked(), cycled);

    QCOMPARE(field("edEventName")->text(), QStringLiteral("Orders"));
    QCOMPARE(field("edFileName")->text(), QStringLiteral("/srv/in/*.csv"));
    QCOMPARE(field("edAction")->text(), QStringLiteral("notify-send in"));
    QCOMPARE(field("edPeriod")->text(), QStringLiteral("5"));
    QCOMPARE(field("edPlayName")->text(), QStringLiteral("/srv/ding.wav"));
    QCOMPARE(control<QLabel>(QStringLiteral("lbLastCheck"))->text(), QStringLiteral("09:15:00"));
    // Filling changes the same controls a user does; it must not leave the mark of unsaved changes
    // behind.
    QVERIFY(!saveMarked());
}

void EditorTest::fillStopsAtTheFirstMissingLine()
{
    // The full record fills every control first. What the short one does not reach can then be
    // recognised by the old values.
    define(0, savedEvent(QStringLiteral("Full")));
    define(1, {QStringLiteral("Short"), QStringLiteral("1"), QStringLiteral("/tmp/short")});
    form()->lxEventListClick();
    // The short record has "1" in its second line. With the box off beforehand, finding it on
    // later shows that this line was read before the filling stopped.
    box("cbAutoStart")->setChecked(false);

    // The user selects the short record's line.
    QTest::keyClick(form()->lxEventList, Qt::Key_Down);
    QCOMPARE(form()->selectedLine(), 1);
    QCOMPARE(errors(), QStringList{QStringLiteral("List index out of bounds (3)")});
    errors().clear();

    QCOMPARE(field("edEventName")->text(), QStringLiteral("Short"));
    QVERIFY(box("cbAutoStart")->isChecked());
    QCOMPARE(field("edFileName")->text(), QStringLiteral("/tmp/short"));
    // Lines 3 onwards were never read: the controls keep what they showed.
    QCOMPARE(field("edAction")->text(), QStringLiteral("notify-send in"));
    QCOMPARE(field("edPeriod")->text(), QStringLiteral("5"));
}

void EditorTest::emptySlotEmptiesTheEditor()
{
    // An editor that was blank from the start would pass the checks below whatever the code did,
    // so it is first filled from a record with something in each line. The check mode is set to
    // absence for the same reason: the return to item 0 has to be a change.
    QStringList lines = savedEvent(QStringLiteral("Orders"));
    lines[Field::CheckMode] = QStringLiteral("1");
    lines[Field::LastCheck] = QStringLiteral("09:15:00");
    define(0, lines);
    form()->lxEventListClick();

    // The selection is moved by code, so the test calls the handler of the list's click itself.
    form()->selectLine(4);
    form()->lxEventListClick();
    for (const char* name : {"edEventName", "edFileName", "edAction", "edPeriod", "edPlayName"})
        QVERIFY2(field(name)->text().isEmpty(), name);
    for (const char* name : {"cbAutoStart", "cbCycled", "cbMessageBox"})
        QVERIFY2(!box(name)->isChecked(), name);
    QVERIFY(checkModeItem(0)->isChecked());
    QCOMPARE(control<QLabel>(QStringLiteral("lbLastCheck"))->text(), QString());
    QVERIFY(!saveMarked());
}

void EditorTest::saveFromAnUntouchedEditor()
{
    // Any slot but the first will do; the sections written for the others are compared with this
    // one below.
    form()->selectLine(6);
    form()->lxEventListClick();
    control<QAbstractButton>(QStringLiteral("sbSave"))->click();

    // An editor nobody touched still gives a full record: empty texts, "0" for each flag and for
    // the check mode. The slot then counts as defined with ten lines, unlike an empty slot with
    // none, although its caption in the list stays empty.
    const QStringList expected = {"", "0", "", "0", "", "", "0", "0", "", ""};
    EventRecord& record = form()->eventTable().record(6);
    QCOMPARE(record.count(), 10);
    for (int line = 0; line < 10; ++line)
        QCOMPARE(record.line(line), expected.at(line));
    QCOMPARE(form()->lineText(6), QString());
    QCOMPARE(form()->selectedLine(), 6);

    // The whole configuration is written: every event section, this one with ten items.
    QCOMPARE(setting("Event6", "Count"), QByteArray("10"));
    for (int line = 0; line < 10; ++line)
        QCOMPARE(setting("Event6", qPrintable(QStringLiteral("Item%1").arg(line))),
                 expected.at(line).toUtf8());
    // Slots without an event get a section too, with a count of 0.
    for (const char* section : {"Event0", "Event5", "Event9"})
        QCOMPARE(setting(section, "Count"), QByteArray("0"));
}

void EditorTest::saveCopiesTheEditor_data()
{
    // The periods include a lone sign and a negative number, since saving takes the field's text
    // as it stands and does not turn it into a number.
    QTest::addColumn<bool>("flags");
    QTest::addColumn<int>("checkMode");
    QTest::addColumn<QString>("period");

    QTest::newRow("flags on, absence, period 15") << true << 1 << "15";
    QTest::newRow("flags off, existence, period +") << false << 0 << "+";
    QTest::newRow("flags on, existence, period -3") << true << 0 << "-3";
}

void EditorTest::saveCopiesTheEditor()
{
    QFETCH(bool, flags);
    QFETCH(int, checkMode);
    QFETCH(QString, period);

    define(2, savedEvent(QStringLiteral("Old name")));
    // An eleventh line, as a file edited by hand could bring. Saving has to replace the whole
    // record and not just its first ten lines, so the count below must be 10 and not 11.
    form()->eventTable().record(2).append(QStringLiteral("a line beyond the ten"));
    form()->selectLine(2);
    form()->lxEventListClick();

    // The quotes belong to the name and have to come through to the record and the list unchanged.
    field("edEventName")->setText(QStringLiteral("\"Nightly\" export"));
    field("edFileName")->setText(QStringLiteral("/srv/out/daily.dat"));
    field("edAction")->setText(QStringLiteral("logger missing"));
    field("edPlayName")->setText(QStringLiteral("/srv/alarm.ogg"));
    field("edPeriod")->setText(period);
    for (const char* name : {"cbAutoStart", "cbCycled", "cbMessageBox"})
        box(name)->setChecked(flags);
    // The button is clicked and not just set, so that the signals of a user's choice are sent as
    // well.
    checkModeItem(checkMode)->click();
    // The mark has to be on before the saving; otherwise finding it off afterwards would show
    // nothing.
    QVERIFY(saveMarked());
    form()->sbSaveClick();

    const QString flag = flags ? QStringLiteral("1") : QStringLiteral("0");
    const QStringList expected = {"\"Nightly\" export",
                                  flag,
                                  "/srv/out/daily.dat",
                                  QString::number(checkMode),
                                  "logger missing",
                                  period,
                                  flag,
                                  flag,
                                  "/srv/alarm.ogg",
                                  ""};
    // The record is compared from its first to its last line; the flag appears three times and the
    // last check is empty.
    const EventRecord& record = form()->eventTable().record(2);
    QCOMPARE(record.count(), 10);
    for (int line = 0; line < 10; ++line)
        QCOMPARE(record.line(line), expected.at(line));
    QCOMPARE(form()->lineText(2), QStringLiteral("\"Nightly\" export"));
    QCOMPARE(field("edPeriod")->text(), period);
    QVERIFY(!saveMarked());
}

void EditorTest::saveStopsARunningEvent()
{
    // Saving an event that is being watched stops it: the mark goes, its timer is switched off and
    // the time of the last check is emptied in the record and in the caption.
    QStringList lines = savedEvent(QStringLiteral("Running"));
    define(0, lines);
    form()->lxEventListClick();
    form()->setChecked(0, true);
    // The timer of a slot has the slot's index plus one, so slot 0 runs on timer 1.
    QVERIFY(form()->timerList().isEnabled(1));
    // Puts the time of a check in both places by hand, without waiting for one. Starting the event
    // comes first because setting the mark empties the last check.
    form()->eventTable().record(0).setLine(Field::LastCheck, QStringLiteral("09:15:00"));
    form()->setLastCheckCaption(QStringLiteral("09:15:00"));

    form()->sbSaveClick();
    QVERIFY(!form()->isChecked(0));
    QVERIFY(!form()->timerList().isEnabled(1));
    QCOMPARE(form()->eventTable().record(0).line(Field::LastCheck), QString());
    QCOMPARE(control<QLabel>(QStringLiteral("lbLastCheck"))->text(), QString());
    QCOMPARE(form()->lineText(0), QStringLiteral("Running"));
}

void EditorTest::clearOnAnEmptySlotWritesNothing()
{
    // There is nothing to remove, so the settings file must not even be created.
    form()->selectLine(3);
    form()->pm1DeleteEventClick();
    QVERIFY(!QFile::exists(Settings::fileName()));

    // The file now appears behind the back of the running window, whose slot 3 is still empty.
    // Clearing that slot again has to leave the file byte for byte as it is. The next test
    // restarts the window on a damaged file instead, and there clearing an empty-looking slot does
    // change its section.
    QFile file(Settings::fileName());
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray content = "[Event3]\nCount=2\nItem0=by hand\n";
    file.write(content);
    file.close();
    form()->pm1DeleteEventClick();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
    QCOMPARE(form()->eventTable().record(3).count(), 0);
}

void EditorTest::saveAndClearReachSlotsTheReadingNeverLoaded()
{
    // The start-up reading stops at the damaged slot 1: slots 2 and 3 keep their events in the
    // file although the window shows them empty.
    const QByteArray later = "[Event2]\nCount=1\nItem0=Two\n[Event3]\nCount=1\nItem0=Three\n";
    // "abc" is no count, and the reading stops at this section. The restart is what makes the
    // window read the file; writing it alone would change nothing in the window.
    QFile file(Settings::fileName());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Event1]\nCount=abc\n" + later);
    file.close();
    restart();
    QCOMPARE(errors(), QStringList{QStringLiteral("List index out of bounds (0)")});
    errors().clear();
    QCOMPARE(form()->lineText(2), QString());

    // Saving slot 0 writes the configuration, yet the sections the window failed to load have to
    // stay. Written from memory they would each become a count of 0 and the user's events would be
    // lost.
    form()->selectLine(0);
    form()->sbSaveClick();
    QCOMPARE(setting("Event1", "Count"), QByteArray("abc"));
    QCOMPARE(setting("Event2", "Item0"), QByteArray("Two"));

    // Here the user names the slot, so its section is emptied although the window had nothing in
    // it. Slot 3 was not named and keeps its event.
    form()->selectLine(2);
    form()->pm1DeleteEventClick();
    QCOMPARE(setting("Event2", "Count"), QByteArray("0"));
    QCOMPARE(setting("Event2", "Item0"), Absent);
    QCOMPARE(setting("Event3", "Item0"), QByteArray("Three"));
}

void EditorTest::clearEmptiesTheSlotAndRewritesEverySection()
{
    // Both sections hold an item beyond their count: Item11 with a count of 10 and Item5 with a
    // count of 1. Such leftovers can be removed just by writing a section anew; overwriting the
    // counted items would leave them.
    QFile file(Settings::fileName());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Event3]\nCount=10\nItem0=Old\nItem11=stale\n[Event7]\nCount=1\nItem0=Seven\n"
               "Item5=stale\n");
    file.close();
    // The window is not restarted, so the records are put into memory to match the file. Slot 7
    // has a single line, which is why its count stays 1 below.
    define(3, savedEvent(QStringLiteral("Doomed")));
    define(7, {QStringLiteral("Seven")});
    form()->selectLine(3);
    form()->lxEventListClick();
    // A running event is cleared, so the timer and the mark have to go along with the record.
    form()->setChecked(3, true);
    QVERIFY(form()->timerList().isEnabled(4));

    form()->pm1DeleteEventClick();
    QCOMPARE(form()->eventTable().record(3).count(), 0);
    QVERIFY(!form()->timerList().isEnabled(4));
    QCOMPARE(form()->lineText(3), QString());
    QVERIFY(!form()->isChecked(3));
    QCOMPARE(form()->selectedLine(), 3);
    QCOMPARE(field("edEventName")->text(), QString());
    QCOMPARE(field("edFileName")->text(), QString());

    // The section itself remains with a count of 0; its items are gone, the stale one included.
    QCOMPARE(setting("Event3", "Count"), QByteArray("0"));
    QCOMPARE(setting("Event3", "Item0"), Absent);
    QCOMPARE(setting("Event3", "Item11"), Absent);
    // Slot 7 was not cleared but is written anew with the rest: its event is kept and its stale
    // item is dropped.
    QCOMPARE(setting("Event7", "Count"), QByteArray("1"));
    QCOMPARE(setting("Event7", "Item0"), QByteArray("Seven"));
    QCOMPARE(setting("Event7", "Item5"), Absent);
    QCOMPARE(setting("Event0", "Count"), QByteArray("0"));
}

void EditorTest::reselectionDropsEdits()
{
    // Edits live in the controls until Save. Selecting another line fills the editor from that
    // slot's record, and coming back shows the first record as it was.
    define(0, savedEvent(QStringLiteral("First")));
    define(1, savedEvent(QStringLiteral("Second")));
    form()->lxEventListClick();
    field("edEventName")->setText(QStringLiteral("First, edited"));
    box("cbCycled")->setChecked(false);

    QTest::keyClick(form()->lxEventList, Qt::Key_Down);
    QCOMPARE(field("edEventName")->text(), QStringLiteral("Second"));
    QVERIFY(!saveMarked());
    QTest::keyClick(form()->lxEventList, Qt::Key_Up);
    QCOMPARE(field("edEventName")->text(), QStringLiteral("First"));
    QVERIFY(box("cbCycled")->isChecked());
    // The record did not take the edit at any time, not even when the selection left it.
    QCOMPARE(form()->eventTable().record(0).line(Field::Name), QStringLiteral("First"));
}

void EditorTest::oneShotCheckOfAnotherSlotRefillsTheEditor()
{
    // Slot 0 is in the editor and slot 5 is the one that runs. The reaction to a mark fills the
    // editor from the selected slot whichever slot the mark belongs to, so text typed for slot 0
    // is lost when slot 5 loses its mark.
    define(0, savedEvent(QStringLiteral("Being edited")));
    QStringList oneShot = savedEvent(QStringLiteral("Once"));
    oneShot[Field::Cycled] = QStringLiteral("0");
    define(5, oneShot);
    form()->lxEventListClick();
    form()->setChecked(5, true);
    field("edEventName")->setText(QStringLiteral("half typed"));
    QVERIFY(saveMarked());

    // The check of a one-shot event removes its own mark; the reaction refills the editor.
    form()->setChecked(5, false);
    QCOMPARE(field("edEventName")->text(), QStringLiteral("Being edited"));
    QVERIFY(!saveMarked());
    QVERIFY(!form()->timerList().isEnabled(6));
}

// A mark changed by code runs the reaction outside any error report: a one-shot check whose
// reaction fails (refilling the editor from a short record) stops there, before the log. The
// user's change of a mark is reported at the list.
void EditorTest::reactionErrorsReachTheCodeThatChangedTheMark()
{
    QTemporaryDir files;
    QStringList oneShot = savedEvent(QStringLiteral("Once"));
    // The file does not exist and the check mode is absence, so the very first check finds its
    // condition met.
    oneShot[Field::FileName] = files.filePath(QStringLiteral("missing.dat"));
    oneShot[Field::CheckMode] = QStringLiteral("1");
    oneShot[Field::Cycled] = QStringLiteral("0");
    define(5, oneShot);
    define(1, {QStringLiteral("Short"), QStringLiteral("1"), QStringLiteral("/tmp/short")});
    form()->selectLine(1);
    const QString outOfBounds = QStringLiteral("List index out of bounds (3)");
    QCOMPARE(errorOf([&] { form()->setChecked(5, true); }), outOfBounds);
    const QString log = files.filePath(QStringLiteral("events.log"));
    field("edLogName")->setText(log);

    // The check is called with 6, the number of the timer of slot 5. The event is not cycled, so
    // the check takes the mark away first; the error then comes out of the check itself. The mark
    // is therefore gone, while the log was not yet written.
    QCOMPARE(errorOf([&] { finish(form()->monitor().checker().FileCheck(6)); }), outOfBounds);
    QVERIFY(!form()->isChecked(5));
    QVERIFY(!QFile::exists(log));
    QCOMPARE(errors(), QStringList{});

    QTest::keyClick(form()->lxEventList, Qt::Key_Space);
    QCOMPARE(errors(), QStringList{QStringLiteral("List index out of bounds (9)")});
    errors().clear();
}

void EditorTest::plusAndMinusSetEveryMark()
{
    // Two slots of ten are defined, with an empty one between them, so passing over empty slots is
    // tested and not just reaching the end of the events.
    define(0, savedEvent(QStringLiteral("Zero")));
    define(2, savedEvent(QStringLiteral("Two")));
    form()->eventTable().record(2).setLine(Field::LastCheck, QStringLiteral("09:15:00"));
    form()->lxEventListClick();
    CheckListBox* list = form()->lxEventList;

    QTest::keyClick(list, Qt::Key_Plus);
    for (int slot = 0; slot < 10; ++slot) {
        const bool defined = slot == 0 || slot == 2;
        // An empty slot gets neither a mark nor a running timer, since it has nothing to check.
        QCOMPARE(form()->isChecked(slot), defined);
        QCOMPARE(form()->timerList().isEnabled(slot + 1), defined);
    }
    // Starting an event forgets when it was last checked.
    QCOMPARE(form()->eventTable().record(2).line(Field::LastCheck), QString());

    QTest::keyClick(list, Qt::Key_Minus);
    for (int slot = 0; slot < 10; ++slot) {
        QVERIFY(!form()->isChecked(slot));
        QVERIFY(!form()->timerList().isEnabled(slot + 1));
    }
}

void EditorTest::periodTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("refused");

    // Signs are taken anywhere in the text, not just in front: the field limits the characters and
    // not the form of the number.
    QTest::newRow("digits and signs") << "-12+"
                                      << "-12+" << 0;
    QTest::newRow("a letter") << "1a5"
                              << "15" << 1;
    // The blank and the point are refused one by one and the digits around them stay: "2 .5"
    // leaves "25" after two refusals.
    QTest::newRow("a blank and a point") << "2 .5"
                                         << "25" << 2;
    // U+0663 is a digit in Unicode and QChar::isDigit would accept it. The field takes the ASCII
    // digits alone.
    QTest::newRow("a non-ASCII digit") << QStringLiteral("4\u0663") << "4" << 1;
}

void EditorTest::periodTyping()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, refused);

    auto* period = control<SpinEdit>(QStringLiteral("edPeriod"));
    // Set up before the typing, as a spy counts just the signals sent after it was made.
    QSignalSpy refusals(period, &SpinEdit::refused);
    type(period, typed);
    QCOMPARE(period->text(), shown);
    QCOMPARE(refusals.count(), refused);

    // Editing keys still work.
    QTest::keyClick(period, Qt::Key_Backspace);
    // Backspace is a key press too, but it edits: the last character goes, "-12+" becoming "-12",
    // and the count of refusals stays the same.
    QCOMPARE(period->text(), shown.chopped(1));
    QCOMPARE(refusals.count(), refused);
}

void EditorTest::periodStepping_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("result");

    // Text that is no number as a whole counts as 0, so Up gives 1 and Down gives -1.
    QTest::newRow("empty, Up") << ""
                               << "Up"
                               << "1";
    QTest::newRow("empty, Down") << ""
                                 << "Down"
                                 << "-1";
    QTest::newRow("plus, Up") << "+"
                              << "Up"
                              << "1";
    QTest::newRow("minus, Down") << "-"
                                 << "Down"
                                 << "-1";
    QTest::newRow("41, Up") << "41"
                            << "Up"
                            << "42";
    QTest::newRow("-1, up button") << "-1"
                                   << "up button"
                                   << "0";
    QTest::newRow("0, down button") << "0"
                                    << "down button"
                                    << "-1";
    // The result is written as a plain number: 7 less 1 is "6", and the plus sign is not kept.
    QTest::newRow("+7, Down") << "+7"
                              << "Down"
                              << "6";
    // The number in front is not picked out. "5 min" counts as 0 and becomes 1, not 6.
    QTest::newRow("5 min, Up") << "5 min"
                               << "Up"
                               << "1";
    // The value does not fit into 32 bits; the stepping counts in a wider type.
    QTest::newRow("large, Up") << "99999999999"
                               << "Up"
                               << "100000000000";
    // A screen reader's actions step as the keys do.
    QTest::newRow("41, Increase") << "41"
                                  << "Increase"
                                  << "42";
    QTest::newRow("-, Decrease") << "-"
                                 << "Decrease"
                                 << "-1";
}

void EditorTest::periodStepping()
{
    QFETCH(QString, start);
    QFETCH(QString, how);
    QFETCH(QString, result);

    auto* period = control<SpinEdit>(QStringLiteral("edPeriod"));
    period->setText(start);
    // setText may have turned the Save mark on. It is turned off here, so that the mark found at
    // the end comes from the step.
    form()->sbSaveToBlack();
    if (how == QLatin1String("Up"))
        QTest::keyClick(period, Qt::Key_Up);
    else if (how == QLatin1String("Down"))
        QTest::keyClick(period, Qt::Key_Down);
    else if (how == QLatin1String("up button"))
        period->upButton()->click();
    else if (how == QLatin1String("down button"))
        period->downButton()->click();
    else
        QAccessible::queryAccessibleInterface(period)->actionInterface()->doAction(how);
    QCOMPARE(period->text(), result);
    QVERIFY(saveMarked());
}

// Screen readers hear the period field as Qt's own spin box is heard: a spin button with its
// caption as its name, the number as its value within the stepping's bounds, and its text to
// read and edit; the arrow buttons are no objects of their own.
void EditorTest::periodIsASpinButton()
{
    auto* period = control<SpinEdit>(QStringLiteral("edPeriod"));
    period->setText(QStringLiteral("15"));
    QAccessibleInterface* spin = QAccessible::queryAccessibleInterface(period);
    QCOMPARE(spin->role(), QAccessible::SpinBox);
    QCOMPARE(spin->text(QAccessible::Name), QStringLiteral("Period (m.)"));
    QCOMPARE(spin->text(QAccessible::Value), QStringLiteral("15"));
    QVERIFY(spin->state().editable);
    // The arrow buttons are child widgets and would otherwise show up here as two unnamed objects.
    QCOMPARE(spin->childCount(), 0);
    const auto labels = spin->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    // The caption is a label of its own in the window; the relation ties it to the field.
    QCOMPARE(labels.first().first->object(), control(QStringLiteral("RxLabel4")));

    QAccessibleValueInterface* value = spin->valueInterface();
    QVERIFY(value);
    // Comparing variants compares their types too, so the value has to be a qint64 and not a
    // double or a text.
    QCOMPARE(value->currentValue(), QVariant(qint64(15)));
    QCOMPARE(value->minimumValue(), QVariant(std::numeric_limits<qint64>::min()));
    QCOMPARE(value->maximumValue(), QVariant(std::numeric_limits<qint64>::max()));
    QCOMPARE(value->minimumStepSize(), QVariant(1));
    form()->sbSaveToBlack();
    // The interface passes a double here; the field has to show "30" without a fraction. It counts
    // as an edit and turns the Save mark on.
    value->setCurrentValue(30.0);
    QCOMPARE(period->text(), QStringLiteral("30"));
    QVERIFY(saveMarked());
    period->setText(QStringLiteral("+"));
    // A lone sign has no value to report, so the variant is invalid. The stepping, by contrast,
    // starts from 0 in this case.
    QCOMPARE(value->currentValue(), QVariant());

    QAccessibleActionInterface* actions = spin->actionInterface();
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::decreaseAction()));
    QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::increaseAction()),
             QStringList{QStringLiteral("Up")});

    QAccessibleTextInterface* text = spin->textInterface();
    QVERIFY(text);
    // Three characters, with the cursor between the sign and the first digit.
    period->setText(QStringLiteral("-12"));
    period->setCursorPosition(1);
    QCOMPARE(text->characterCount(), 3);
    // The end is exclusive: 1 to 3 covers the two digits after the sign.
    QCOMPARE(text->text(1, 3), QStringLiteral("12"));
    QCOMPARE(text->cursorPosition(), 1);
    // Each character's place lies inside the field, left of the next one's.
    const QRect field(period->mapToGlobal(QPoint(0, 0)), period->size());
    for (int offset = 0; offset < 3; ++offset) {
        QVERIFY(field.contains(text->characterRect(offset)));
        if (offset > 0)
            QVERIFY(text->characterRect(offset).left() >= text->characterRect(offset - 1).right());
        const QRect place = text->characterRect(offset);
        // The point lies a quarter into the character. Whether the field picks the character under
        // the point or the nearest gap between two, the answer there is this character's offset;
        // from the middle on the two ways would differ.
        QCOMPARE(text->offsetAtPoint(QPoint(place.left() + place.width() / 4, place.center().y())),
                 offset);
    }
    // Replaces both digits by one and leaves the sign: "-12" becomes "-7".
    spin->editableTextInterface()->replaceText(1, 3, QStringLiteral("7"));
    QCOMPARE(period->text(), QStringLiteral("-7"));
}

void EditorTest::pickers_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("dialogName");
    QTest::addColumn<bool>("confirm");

    // Each field is tried with both endings. "Filename" has a dialog of its own; the other three
    // share one, so nothing of one field's use may reach the next.
    for (bool confirm : {true, false}) {
        const char* how = confirm ? "confirmed" : "cancelled";
        QTest::addRow("edFileName %s", how) << "edFileName"
                                            << "SaveDlg1" << confirm;
        QTest::addRow("edPlayName %s", how) << "edPlayName"
                                            << "OpDlg1" << confirm;
        QTest::addRow("edAction %s", how) << "edAction"
                                          << "OpDlg1" << confirm;
        QTest::addRow("edLogName %s", how) << "edLogName"
                                           << "OpDlg1" << confirm;
    }
}

void EditorTest::pickers()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, dialogName);
    QFETCH(bool, confirm);

    QTemporaryDir files;
    // Neither file exists and both names contain blanks. The blanks make the quoting for "Execute"
    // matter, and the missing files show that the field's text alone decides what the dialog
    // offers.
    const QString old = files.filePath(QStringLiteral("old one.wav"));
    const QString chosen = files.filePath(QStringLiteral("not yet there.wav"));
    // "Execute" holds a command line, which names a file with blanks in quotes.
    const bool isAction = fieldName == QLatin1String("edAction");
    const auto asField = [isAction](const QString& name) {
        return isAction ? u'"' + name + u'"' : name;
    };
    auto* picker = control<EditButton>(fieldName);
    picker->setText(asField(old));
    // The text set above must not count as an edit, since the mark is compared at the end.
    form()->sbSaveToBlack();

    QString shownName, title, acceptCaption;
    // The click returns while the dialog is open, which is what allows the test to answer it in
    // the next line.
    picker->button()->click();
    QVERIFY(answerModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        shownName = dialog->objectName();
        title = dialog->windowTitle();
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        for (QAbstractButton* button : buttons->buttons()) {
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                acceptCaption = button->text();
        }
        // The dialog starts from the name in the field; for "Execute" the quotes have been taken
        // off.
        QCOMPARE(dialog->selectedFiles(), QStringList{old});
        if (confirm) {
            // The field for the name has the focus when the dialog opens, so a user can type at
            // once.
            qobject_cast<QLineEdit*>(dialog->focusWidget())->setText(chosen);
            // QFileDialog makes accept protected, while QDialog has it public; the cast calls the
            // same virtual function.
            static_cast<QDialog*>(dialog)->accept();
        } else {
            dialog->reject();
        }
    }));

    QCOMPARE(shownName, dialogName);
    QCOMPARE(title, QStringLiteral("Select file"));
    // "Filename" names a file to watch, which need not exist: its dialog saves nothing.
    QCOMPARE(acceptCaption, dialogName == QLatin1String("SaveDlg1") ? QStringLiteral("&Select")
                                                                    : QStringLiteral("&Open"));
    // The log's name belongs to the common settings. Picking it writes them and leaves the Save
    // mark alone; for the three fields of the event it is the other way round.
    const bool isLogName = fieldName == QLatin1String("edLogName");
    // The common settings are written once the dialog has closed, whether it was confirmed or not.
    if (isLogName)
        QTRY_COMPARE(setting("Quillstead", "LogFileName"), (confirm ? chosen : old).toUtf8());
    QTRY_COMPARE(picker->text(), asField(confirm ? chosen : old));
    QCOMPARE(saveMarked(), confirm && !isLogName);
    // The common settings are written together, so the key of another setting is there as well.
    if (isLogName)
        QCOMPARE(setting("Quillstead", "AutoTray"), QByteArray("0"));
}

void EditorTest::pickerStartsFromTheFieldText()
{
    QTemporaryDir files;
    const QString existing = files.filePath(QStringLiteral("ding.wav"));
    // Opening for writing creates the file, empty. The dialog for opening can then be confirmed
    // without typing anything.
    QFile(existing).open(QIODevice::WriteOnly);
    auto* play = control<EditButton>(QStringLiteral("edPlayName"));
    auto* action = control<EditButton>(QStringLiteral("edAction"));
    play->setText(existing);

    QStringList offered;
    play->button()->click();
    QVERIFY(answerModal([&](QWidget* modal) {
        offered = qobject_cast<QFileDialog*>(modal)->selectedFiles();
        qobject_cast<QDialog*>(modal)->accept();
    }));
    QCOMPARE(offered, QStringList{existing});
    // The next picker uses the same dialog, so it has to be closed first; otherwise the wait below
    // could find it still open from this use.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(play->text(), existing);

    // The same dialog for an empty field offers no name of the earlier use.
    action->button()->click();
    // "Execute" is empty. The file offered a moment ago for the sound must not appear as its
    // selection.
    QVERIFY(answerModal([&](QWidget* modal) {
        offered = qobject_cast<QFileDialog*>(modal)->selectedFiles();
        qobject_cast<QFileDialog*>(modal)->reject();
    }));
    QVERIFY2(!offered.contains(existing), qPrintable(offered.join(QLatin1Char(','))));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(action->text(), QString());
}

void EditorTest::openPickerListsEveryFile_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("folder");
    QTest::newRow("Execute in /usr/bin") << "edAction"
                                         << "/usr/bin";
    // The fallback log, named without a dot, among other files.
    QTest::newRow("Log file") << "edLogName"
                              << "";
}

void EditorTest::openPickerListsEveryFile()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, folder);
    QTemporaryDir files;
    // An empty folder column stands for a folder made here, since its path is not known when the
    // rows are added.
    if (folder.isEmpty()) {
        folder = files.path();
        // Names without a dot are among them because a filter "*.*" taken literally would hide
        // them.
        for (const char* name : {"Quillstead", "events.log", "run"})
            QVERIFY(QFile(files.filePath(QLatin1String(name))).open(QIODevice::WriteOnly));
    }
    QStringList expected = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    expected.sort();
    // The file named does not exist; just its folder matters, which is where the dialog has to
    // open.
    control<EditButton>(fieldName)->setText(folder + QStringLiteral("/none such"));

    control<EditButton>(fieldName)->button()->click();
    QFileDialog* dialog = nullptr;
    QVERIFY(answerModal([&](QWidget* modal) { dialog = qobject_cast<QFileDialog*>(modal); }));
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText(),
             QStringLiteral("*.*"));
    const auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    // Reads the names below the view's root, that is, what the dialog lists after its filter. Both
    // lists are sorted because the dialog has an order of its own.
    const auto listed = [view] {
        QStringList names;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            names.append(view->model()->index(row, 0, view->rootIndex()).data().toString());
        names.sort();
        return names;
    };
    // The dialog reads the folder in the background.
    QTRY_COMPARE_WITH_TIMEOUT(listed(), expected, 10000);
    dialog->reject();
}

void EditorTest::altDownOpensThePicker()
{
    QString opened;
    // The key does what a click on the field's button does, so the same dialog has to open.
    QTest::keyClick(field("edFileName"), Qt::Key_Down, Qt::AltModifier);
    QVERIFY(answerModal([&](QWidget* modal) {
        opened = modal->objectName();
        qobject_cast<QDialog*>(modal)->reject();
    }));
    QCOMPARE(opened, QStringLiteral("SaveDlg1"));
}

void EditorTest::pickerShowsTheDetailsWhole()
{
    QTemporaryDir files;
    // One file, so the row looked at below is known to be 0.
    putFile(files.filePath(QStringLiteral("sound.wav")), QByteArray(432, 'x'));
    control<EditButton>(QStringLiteral("edPlayName"))->setText(files.filePath("sound.wav"));

    control<EditButton>(QStringLiteral("edPlayName"))->button()->click();
    QFileDialog* dialog = nullptr;
    QVERIFY(answerModal([&](QWidget* modal) { dialog = qobject_cast<QFileDialog*>(modal); }));
    QVERIFY(dialog);
    // The columns exist in the detailed view alone; the widths are measured after the switch.
    dialog->setViewMode(QFileDialog::Detail);
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(view);
    QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 1);
    // Size, type and date each as wide as their text, the name column with room to spare.
    QStyleOptionViewItem option;
    option.initFrom(view);
    // Asks the delegate that paints the cell, with the view's own font and style, for the width
    // its text needs.
    const auto textWidth = [&](int column) {
        const QModelIndex index = view->model()->index(0, column, view->rootIndex());
        return view->itemDelegateForIndex(index)->sizeHint(option, index).width();
    };
    for (int column = 1; column < view->header()->count(); ++column)
        QVERIFY2(view->header()->sectionSize(column) >= textWidth(column),
                 qPrintable(view->model()->headerData(column, Qt::Horizontal).toString()));
    // Twice the width of the text is taken as room to spare for longer names.
    QVERIFY(view->header()->sectionSize(0) >= 2 * textWidth(0));
    QVERIFY(
        QGuiApplication::primaryScreen()->availableGeometry().contains(dialog->frameGeometry()));
    dialog->reject();
}

void EditorTest::saveDialogNeedsAnExistingFolder()
{
    QTemporaryDir files;
    // The file exists in neither case. What differs is the folder: it is missing here and present
    // for the second name.
    const QString missing = files.filePath(QStringLiteral("no such folder/watched.txt"));
    const QString fine = files.filePath(QStringLiteral("watched.txt"));
    auto* fileName = control<EditButton>(QStringLiteral("edFileName"));

    fileName->button()->click();
    QFileDialog* dialog = nullptr;
    QVERIFY(answerModal([&](QWidget* modal) { dialog = qobject_cast<QFileDialog*>(modal); }));
    QVERIFY(dialog);
    auto* name = qobject_cast<QLineEdit*>(dialog->focusWidget());
    name->setText(missing);
    // Confirming does not close the dialog this time: it raises a message box and stays open, as
    // the checks below require.
    static_cast<QDialog*>(dialog)->accept();
    QTRY_VERIFY_WITH_TIMEOUT(modalMessageBox(), 10000);
    QMessageBox* box = modalMessageBox();
    const QString warning = box->text();
    box->accept();
    QVERIFY2(warning.contains(QStringLiteral("no such folder")), qPrintable(warning));
    QVERIFY(dialog->isVisible());
    // The same dialog goes on being used after the warning; a new name in a folder that exists is
    // taken, though there is no such file yet.
    name->setText(fine);
    static_cast<QDialog*>(dialog)->accept();
    QTRY_COMPARE(fileName->text(), fine);
}

void EditorTest::commonSettingsAreWrittenAtOnce()
{
    // The name is written when its field loses the focus, and for that the window has to be
    // active.
    activate();
    QLineEdit* logName = field("edLogName");
    logName->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(logName, QStringLiteral("watch.log"));
    // Typing alone writes nothing, so a half-typed name does not reach the file.
    QCOMPARE(setting("Quillstead", "LogFileName"), Absent);

    field("edEventName")->setFocus(Qt::TabFocusReason);
    QCOMPARE(setting("Quillstead", "LogFileName"), QByteArray("watch.log"));
    // The other common setting is written along with the name.
    QCOMPARE(setting("Quillstead", "AutoTray"), QByteArray("0"));

    box("cbAutoTray")->click();
    QCOMPARE(setting("Quillstead", "AutoTray"), QByteArray("1"));
    // A change made by code is written as well as one made by a click.
    form()->setAutoTray(false);
    QCOMPARE(setting("Quillstead", "AutoTray"), QByteArray("0"));
    QVERIFY(!saveMarked());
    // The common settings go to the file by themselves: no event section has been written and the
    // Save mark is off.
    QCOMPARE(setting("Event0", "Count"), Absent);
}

void EditorTest::fileDrops_data()
{
    QTest::addColumn<QString>("fieldName");
    // The text/uri-list as a file manager sends it, ROOT standing for the test's folder; a row
    // without one drags the path as plain text alone.
    QTest::addColumn<QByteArray>("uris");
    // A folder made in the test's folder first.
    QTest::addColumn<QByteArray>("folder");
    // The bytes the field's text stands for after the drop; empty when the drop is refused.
    QTest::addColumn<QByteArray>("taken");
    QTest::addColumn<int>("actions");
    QTest::addColumn<int>("modifiers");

    const auto row = [](const char* name, const char* field, const QByteArray& uris,
                        const QByteArray& folder, const QByteArray& taken,
                        Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Flags travel as plain numbers in the table and are turned back into flags when the drop
        // is made.
        QTest::newRow(name) << QString::fromLatin1(field) << uris << folder << taken << int(actions)
                            << int(modifiers);
    };
    row("Filename, Latin-1 file", "edFileName", "file://ROOT/caf%E9.wav\r\n", {},
        "ROOT/caf\xe9.wav");
    // A folder dropped on "Filename" gets a mask, as that field names files to watch. A slash
    // already at the end is not doubled, and the other fields take the folder as it is.
    row("Filename, folder", "edFileName", "file://ROOT/folder\r\n", "folder", "ROOT/folder/*");
    row("Filename, Latin-1 folder ending in a slash", "edFileName", "file://ROOT/w%E9/\r\n",
        "w\xe9", "ROOT/w\xe9/*");
    // %E9 is a single byte and no valid UTF-8. It has to reach the field as that byte, or the name
    // would no longer find its file.
    row("Play, Latin-1 file", "edPlayName", "file://ROOT/caf%E9.wav", {}, "ROOT/caf\xe9.wav");
    row("Play, folder without mask", "edPlayName", "file://ROOT/folder", "folder", "ROOT/folder");
    // The file manager proposes a move, which would have it remove the file: a copy is taken.
    row("Play, Shift held", "edPlayName", "file://ROOT/ding.wav", {}, "ROOT/ding.wav",
        Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier);
    // "Execute" holds a command line: a name with a blank goes in as one quoted word.
    row("Execute, localhost, UTF-8 and a blank", "edAction",
        "file://localhostROOT/run%20caf%C3%A9\r\n", {}, "\"ROOT/run caf\xc3\xa9\"");
    // A name that is one word already goes in without quotes.
    row("Execute, one word", "edAction", "file://ROOT/run.sh", {}, "ROOT/run.sh");
    row("Log file", "edLogName", "file://ROOT/events.log\r\n", {}, "ROOT/events.log");

    for (const char* field : {"edFileName", "edPlayName", "edAction", "edLogName"})
        row(qPrintable(QStringLiteral("%1, text without URLs").arg(QLatin1String(field))), field,
            {}, {}, {});
    // The fields hold one name, so a list of two is refused as a whole; the first is not picked
    // out.
    row("Filename, two files", "edFileName", "file://ROOT/a.wav\r\nfile://ROOT/b.wav\r\n", {}, {});
    row("Play, web address", "edPlayName", "https://example.org/a.wav\r\n", {}, {});
    // A file address may name a host. An empty one or localhost is this machine; any other has no
    // path here.
    row("Execute, another machine", "edAction", "file://elsewhere.invalid/srv/run\r\n", {}, {});
    // The field would have to accept a move to take this one, and then the source might remove the
    // file. With no copy offered it refuses.
    row("Log file, move only", "edLogName", "file://ROOT/events.log", {}, {}, Qt::MoveAction);
}

// A file dropped from a file manager is a pick: its name goes into the field, the Save mark
// turns on for the editor's fields and the common settings are written for the log's. Any other
// drop is refused and changes nothing.
void EditorTest::fileDrops()
{
    QFETCH(QString, fieldName);
    QFETCH(QByteArray, uris);
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, taken);
    QFETCH(int, actions);
    QFETCH(int, modifiers);

    QTemporaryDir files;
    // The path as bytes, since the rows compare bytes.
    const QByteArray root = QFile::encodeName(files.path());
    // Made by the system call because a folder's name may hold a byte that is no UTF-8 and should
    // be passed on untouched.
    if (!folder.isEmpty())
        QCOMPARE(::mkdir(root + '/' + folder, 0700), 0);
    auto* field = control<EditButton>(fieldName);
    field->setText(QStringLiteral("before"));
    form()->sbSaveToBlack();

    // replace changes the array itself, with ROOT now the folder's path; an empty one stays empty,
    // which the test for a row without a list relies on.
    std::unique_ptr<QMimeData> data(uriList(uris.replace("ROOT", root)));
    // What a file manager offers besides the list: the path as text.
    data->setText(files.filePath(QStringLiteral("a.wav")));
    if (uris.isEmpty())
        data->removeFormat(QStringLiteral("text/uri-list"));
    const DropAnswers answers =
        dropOnto(field, *data, Qt::DropActions(actions), Qt::KeyboardModifiers(modifiers));

    // Decided before ROOT is replaced; the expected text and the stored setting below both follow
    // from it.
    const bool takes = !taken.isEmpty();
    QCOMPARE(answers.enter, takes);
    QCOMPARE(answers.move, takes);
    QCOMPARE(answers.drop, takes);
    if (takes) {
        QCOMPARE(answers.moveAction, Qt::CopyAction);
        QCOMPARE(answers.dropAction, Qt::CopyAction);
    }
    // replace works on the array in place, so from here on it holds the full path. The comparison
    // with the setting at the end needs that and has to come after this line.
    const QString shown = takes ? fromRaw(taken.replace("ROOT", root)) : QStringLiteral("before");
    // Waits, because whether the name is a folder may be asked on a worker, and the text then
    // comes after the drop has been answered.
    QTRY_COMPARE(field->text(), shown);
    const bool isLogName = fieldName == QLatin1String("edLogName");
    QCOMPARE(saveMarked(), takes && !isLogName);
    if (isLogName)
        QCOMPARE(setting("Quillstead", "LogFileName"), takes ? taken : Absent);
}

// Whether a file dropped onto "Filename" is a folder is asked on a worker: a share that never
// answers holds up neither the window nor a later drop.
void EditorTest::fileNameDropWaitsForNoShare()
{
    QVERIFY2(SlowFolder::available(), "FUSE is needed (fuse3 and python3-fusepy)");
    SlowFolder share(3, 0, SlowFolder::Hang::Entries);
    QVERIFY(share.isMounted());
    auto* fileName = control<EditButton>(QStringLiteral("edFileName"));

    std::unique_ptr<QMimeData> hung(
        uriList(QUrl::fromLocalFile(share.path() + QStringLiteral("/e0001")).toEncoded()));
    // The drop is accepted at once, before anything is known about the file.
    QVERIFY(dropOnto(fileName, *hung).drop);
    // Waits until the question is really stuck in the share. Otherwise the second drop could come
    // before the first had asked at all, and the test would show nothing.
    QTRY_VERIFY(share.hangs() > 0);
    QCOMPARE(fileName->text(), QString());

    QTemporaryDir files;
    std::unique_ptr<QMimeData> local(uriList(QUrl::fromLocalFile(files.path()).toEncoded()));
    QVERIFY(dropOnto(fileName, *local).drop);
    // The later drop gets its answer, mask included, while the first is still waiting.
    QTRY_COMPARE(fileName->text(), files.path() + QStringLiteral("/*"));
    QVERIFY(saveMarked());
}

// A program dropped from a file manager runs when its event fires, a blank in its name and all.
void EditorTest::droppedProgramRunsAtTheFiring()
{
    QTemporaryDir files;
    const QString program = files.filePath(QStringLiteral("my script.sh"));
    const QString ran = files.filePath(QStringLiteral("ran"));
    // The script writes the name it was started by, so the file shows both that it ran and that
    // its whole path, blank included, arrived as one word.
    QVERIFY(putFile(program, "#!/bin/sh\nprintf '%s' \"$0\" >'" + QFile::encodeName(ran) + "'\n"));
    // A script has to be readable as well as executable, since the shell named in its first line
    // opens it.
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    const QString watched = files.filePath(QStringLiteral("here"));
    // The file is there and the editor of an empty slot stands at existence, so the condition is
    // met at the first check.
    QVERIFY(putFile(watched, {}));
    form()->edLogName->setText(files.filePath(QStringLiteral("events.log")));

    form()->selectLine(0);
    form()->lxEventListClick();
    field("edEventName")->setText(QStringLiteral("Runner"));
    field("edFileName")->setText(watched);
    field("edPeriod")->setText(QStringLiteral("0"));
    std::unique_ptr<QMimeData> data(uriList(QUrl::fromLocalFile(program).toEncoded()));
    // The drop goes into the field before the saving, which copies the quoted name into the
    // record.
    QVERIFY(dropOnto(field("edAction"), *data).drop);
    form()->sbSaveClick();
    form()->setChecked(0, true);
    // Drives the timers by hand, without waiting for the clock; with a period of 0 this one tick
    // has to be enough.
    form()->timerList().tick();
    // The program runs in a process of its own, so its output is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(fileContents(ran), QFile::encodeName(program), 10000);
}

// A name with a line break cannot stay in the one-line field: the drop is refused with a word
// why, and the field keeps what it held.
void EditorTest::executeRefusesANameNoLineHolds()
{
    QTemporaryDir files;
    auto* action = field("edAction");
    action->setText(QStringLiteral("before"));
    form()->sbSaveToBlack();
    // %0A is the line break once the address is decoded. The blank-like character cannot be saved
    // by quotes, as it would end the line in the field.
    std::unique_ptr<QMimeData> data(
        uriList("file://" + QFile::encodeName(files.path()) + "/two%0Alines"));
    dropOnto(action, *data);
    QCOMPARE(errors(), QStringList{QStringLiteral("A command line cannot name the file \"%1\"")
                                       .arg(files.filePath(QStringLiteral("two\nlines")))});
    errors().clear();
    QCOMPARE(action->text(), QStringLiteral("before"));
    QVERIFY(!saveMarked());
}

// Supplies main, with a QApplication for the widgets. The class is complete at this point, so the
// tests defined below are run too.
QTEST_MAIN(EditorTest)
void EditorTest::pastedLineBreakBecomesASpace_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    // The cursor stands between "x" and "y", so "a", a space and "b" land between them: "xa by".
    for (const char* name : {"edEventName", "edFileName", "edAction", "edPlayName", "edLogName"})
        QTest::addRow("%s", name) << QString::fromLatin1(name) << QStringLiteral("a\nb")
                                  << QStringLiteral("xa by");
    // CR LF is one line break and gives one space, not two. The CR at the end gives another, which
    // is kept before the "y".
    QTest::newRow("CR LF") << QStringLiteral("edEventName") << QStringLiteral("a\r\nb\r")
                           << QStringLiteral("xa b y");
    QTest::newRow("CR") << QStringLiteral("edEventName") << QStringLiteral("\ra\rb")
                        << QStringLiteral("x a by");
}

// A line break is invisible in a single-line field and would end the saved value early.
void EditorTest::pastedLineBreakBecomesASpace()
{
    QFETCH(QString, field);
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    auto* edit = control<QLineEdit>(field);
    edit->setText(QStringLiteral("xy"));
    edit->setCursorPosition(1);
    // The text goes through the clipboard and paste, as setText would pass by the way a user
    // brings in a line break.
    QGuiApplication::clipboard()->setText(pasted);
    edit->paste();
    QCOMPARE(edit->text(), kept);
    // The cursor ends up behind the pasted text, with just the "y" after it.
    QCOMPARE(edit->cursorPosition(), kept.size() - 1);
    // The name's rows go on to the settings file, where Item0 is the first line of the record. The
    // value read back has to be the whole text.
    if (field != QLatin1String("edEventName"))
        return;
    form()->sbSaveClick();
    QCOMPARE(setting("Event0", "Item0"), kept.toUtf8());
}

#include "tst_editor.moc"
