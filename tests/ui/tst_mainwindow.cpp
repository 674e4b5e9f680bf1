// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindowFixture.h"
#include "ui/style/DesignFont.h"
#include "ui/widgets/CheckListBox.h"
#include "ui/widgets/EditButton.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

// The main window as designed: places, captions, tab order, menus and the looks that change.
class MainWindowTest : public MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void window();
    // Qt Test calls a slot ending in _data once before the test of the same name, then runs that
    // test for each row added. The two names must therefore keep matching, or QFETCH finds no
    // columns.
    void designScale_data();
    void designScale();
    void controlPlaces_data();
    void controlPlaces();
    void pickerButtonsSitAtTheRightEnd();
    void tabOrder();
    void labelsTurnBlueUnderTheMouse_data();
    void labelsTurnBlueUnderTheMouse();
    void editsMarkTheSaveButton_data();
    void editsMarkTheSaveButton();
    void menus_data();
    void menus();
    void menuCommandsRunTheirHandlers();
    void listKeepsItsSelection();
    void mnemonicsReachTheirFields_data();
    void mnemonicsReachTheirFields();
    void flatButtonsTellTheirKeys_data();
    void flatButtonsTellTheirKeys();

private:
    QAction* action(const char* name) const { return control<QAction>(name); }
};

// Checks the window as the fixture hands it over and resizes it only at the very end, so the
// places and the centring are read before anything can disturb them.
void MainWindowTest::window()
{
    QCOMPARE(form()->windowTitle(), QStringLiteral("Quillstead"));
    QVERIFY(!(form()->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form()->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(form()->windowFlags() & Qt::WindowCloseButtonHint);

    // With the frame's 4-pixel borders and 19-pixel caption this is 538 x 332 outside.
    QCOMPARE(form()->size(), QSize(530, 305));
    QCOMPARE(form()->menuBar()->height(), 19);
    // The menu bar takes the top 19 of the 305 rows and the central widget the other 286, so a
    // change to one height must be made to the other.
    QCOMPARE(form()->centralWidget()->geometry(), QRect(0, 19, 530, 286));
    // A top-level window's pos() is the corner of its frame, not of its contents. Half of the 538
    // x 332 outside size is 269 x 166, so it is the framed window that sits in the middle of the
    // screen.
    const QPoint screenCentre = form()->screen()->geometry().center();
    QCOMPARE(form()->pos(), screenCentre - QPoint(269, 166));

    QCOMPARE(form()->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(form()->font().pixelSize(), 11);
    QCOMPARE(control("edAction")->font().pixelSize(), 11);

    // Asked of the form, focusWidget() names the child that holds or would get the focus, so this
    // check does not need the window to be active.
    QCOMPARE(form()->focusWidget(), control("lxEventList"));
    QCOMPARE(form()->lxEventList->count(), 10);
    QCOMPARE(form()->lxEventList->currentRow(), 0);

    // Nothing follows the window's size.
    form()->resize(800, 600);
    // Both places are relative to the parent, so the 800 x 600 window must leave the panel where
    // it was in the client area and the button where it was in the panel.
    QCOMPARE(control("Panel1")->geometry(), QRect(232, 4, 293, 273));
    QCOMPARE(control("sbSave")->geometry(), QRect(212, 236, 69, 25));
}

void MainWindowTest::designScale_data()
{
    QTest::addColumn<QFont>("generalFont");
    QTest::addColumn<qreal>("scale");
    // Gives a font sized in points, or in pixels when a positive pixel size is passed; the points
    // are then ignored, as in font(0, 16).
    const auto font = [](qreal points, int pixels = -1) {
        QFont general(QStringLiteral("DejaVu Sans"));
        if (pixels > 0)
            general.setPixelSize(pixels);
        else
            general.setPointSizeF(points);
        return general;
    };
    // The scale is the point size over 10 but at least 1: 9 points would give 0.9 and stays at
    // 1.0, 11 gives 1.1 and 20 gives 2.0.
    QTest::newRow("Qt's own 9 points") << font(9) << 1.0;
    QTest::newRow("the desktops' usual 10 points") << font(10) << 1.0;
    QTest::newRow("11 points") << font(11) << 1.1;
    // A font sized in pixels reports no point size, so the scale has to be worked out another way.
    // At 96 dots per inch 16 pixels are 12 points, and 12 / 10 is the expected 1.2.
    QTest::newRow("16 pixels") << font(0, 16) << 1.2;
    QTest::newRow("20 points") << font(20) << 2.0;
}

// The windows grow by as much as the desktop's general font is larger than usual, never shrink.
void MainWindowTest::designScale()
{
    QFETCH(QFont, generalFont);
    QFETCH(qreal, scale);
    // The leading colons are needed: inside the class the plain name finds this test slot, which
    // takes no font, and hides the function under test.
    QCOMPARE(::designScale(generalFont), scale);
}

// Each row gives a control's object name, its parent's object name, its place as x, y, width and
// height within that parent, and its raw caption with the ampersand. The name is also the row's
// tag, so a failure shows which control moved.
void MainWindowTest::controlPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption");

    const auto row = [](const char* name, const char* parent, QRect place, const char* caption) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << place
                            << QString::fromLatin1(caption);
    };
    // The panels line up at the bottom: Panel2 ends at 192 + 85 = 277 and Panel1 at 4 + 273 = 277.
    // The list lies one pixel inside Panel3 on each side, 217 - 2 = 215 wide and 181 - 2 = 179
    // high.
    row("Panel3", "client", {8, 4, 217, 181}, "");
    row("Panel2", "client", {8, 192, 217, 85}, "");
    row("Panel1", "client", {232, 4, 293, 273}, "");
    row("lxEventList", "Panel3", {1, 1, 215, 179}, "");

    // A label beside a field starts four pixels below the field's top, which centres its 13 rows
    // on the field's 21: 16 + 6.5 and 12 + 10.5 both give 22.5. Move the two together.
    row("RxLabel7", "Panel1", {8, 16, 70, 13}, "Event &name");
    row("edEventName", "Panel1", {80, 12, 201, 21}, "");
    row("cbAutoStart", "Panel1", {80, 40, 101, 21}, "A&utostart");
    row("cbCycled", "Panel1", {184, 40, 101, 21}, "C&ycle");
    row("RxLabel3", "Panel1", {8, 72, 70, 13}, "F&ilename");
    row("edFileName", "Panel1", {80, 68, 201, 21}, "");
    row("rbFileExists", "Panel1", {80, 92, 201, 35}, "Checking");
    row("RxLabel4", "Panel1", {8, 140, 70, 13}, "Perio&d (m.)");
    row("edPeriod", "Panel1", {80, 136, 65, 21}, "");
    row("cbMessageBox", "Panel1", {184, 136, 101, 21}, "&Message box");
    row("RxLabel1", "Panel1", {8, 172, 70, 13}, "&Play");
    row("edPlayName", "Panel1", {80, 168, 201, 21}, "");
    row("RxLabel5", "Panel1", {8, 204, 70, 13}, "Execu&te");
    row("edAction", "Panel1", {80, 200, 201, 21}, "");
    row("RxLabel2", "Panel1", {8, 244, 74, 13}, "Latest check");
    row("lbLastCheck", "Panel1", {84, 244, 73, 13}, "");
    row("sbSave", "Panel1", {212, 236, 69, 25}, "&Save");

    row("RxLabel6", "Panel2", {8, 4, 197, 13}, "&Log file");
    row("edLogName", "Panel2", {8, 20, 201, 21}, "");
    row("cbAutoTray", "Panel2", {8, 52, 101, 21}, "Autot&ray");
    row("sbStopPlay", "Panel2", {124, 48, 85, 25}, "Stop play");
}

void MainWindowTest::controlPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, caption);

    const QWidget* widget = control(name);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), place);
    // Panels and fields have no caption of their own to be read out, so this holds for every row
    // of the table and not just for those with an empty caption.
    QVERIFY(!widget->accessibleName().isEmpty());

    // Labels, buttons and group boxes keep their captions under different getters. A widget that
    // is none of these leaves the string null, which compares equal to the empty caption in its
    // row.
    QString shown;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        shown = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        shown = button->text();
    else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        shown = group->title();
    QCOMPARE(shown, caption);
}

void MainWindowTest::pickerButtonsSitAtTheRightEnd()
{
    for (const char* name : {"edFileName", "edPlayName", "edAction", "edLogName"}) {
        const auto* field = control<EditButton>(name);
        const QToolButton* button = field->button();
        QCOMPARE(button->width(), 22);
        // right() is the last column inside the button, x + width - 1. In a field 201 pixels wide
        // it must be at least 198, which leaves no more than columns 199 and 200 free for the
        // field's border.
        QVERIFY2(button->geometry().right() >= field->width() - 3, name);
        QVERIFY(!button->icon().isNull());
    }
}

// Walks the focus through the window with the Tab key, noting each stop before moving on. The flat
// buttons are missing from the expected list because they take no focus.
void MainWindowTest::tabOrder()
{
    form()->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, so the walk
    // cannot start before the window has been activated.
    QVERIFY(QTest::qWaitForWindowActive(form()));
    control("edEventName")->setFocus(Qt::TabFocusReason);

    QStringList visited;
    // There are twelve stops; the thirteenth step must land on edEventName again, which shows that
    // the order closes into a ring.
    for (int step = 0; step < 13; ++step) {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        // A stop without an object name is noted by its button caption, which is how the radio
        // button comes to stand in the list as "file &existence". The Checking group has one entry
        // there, so Tab must pass it in one step.
        visited.append(focused->objectName().isEmpty()
                           ? qobject_cast<QAbstractButton*>(focused)->text()
                           : focused->objectName());
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    const QStringList expected = {QStringLiteral("edEventName"),     QStringLiteral("cbAutoStart"),
                                  QStringLiteral("cbCycled"),        QStringLiteral("edFileName"),
                                  QStringLiteral("file &existence"), QStringLiteral("edPeriod"),
                                  QStringLiteral("cbMessageBox"),    QStringLiteral("edPlayName"),
                                  QStringLiteral("edAction"),        QStringLiteral("edLogName"),
                                  QStringLiteral("cbAutoTray"),      QStringLiteral("lxEventList"),
                                  QStringLiteral("edEventName")};
    QCOMPARE(visited, expected);
}

void MainWindowTest::labelsTurnBlueUnderTheMouse_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"RxLabel1", "RxLabel2", "RxLabel3", "RxLabel4", "RxLabel5", "RxLabel6",
                             "RxLabel7", "lbLastCheck"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void MainWindowTest::labelsTurnBlueUnderTheMouse()
{
    QFETCH(QString, name);
    auto* label = control<QLabel>(name);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));

    // The events are made by hand and sent straight to the label, so the result does not hang on
    // where the real pointer is. sendEvent() returns after the label has handled the event, and
    // the colour can be read at once.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(label, &enter);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::blue));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
}

// The rows marked true are the controls of Panel1, which edit the selected event. The log name and
// the tray box belong to Panel2, and changing them must leave the Save button plain.
void MainWindowTest::editsMarkTheSaveButton_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("marks");
    for (const char* name : {"edEventName", "edFileName", "edPeriod", "edPlayName", "edAction",
                             "cbAutoStart", "cbCycled", "cbMessageBox", "rbFileExists"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    QTest::newRow("edLogName") << QStringLiteral("edLogName") << false;
    QTest::newRow("cbAutoTray") << QStringLiteral("cbAutoTray") << false;
}

void MainWindowTest::editsMarkTheSaveButton()
{
    QFETCH(QString, name);
    QFETCH(bool, marks);
    const QWidget* save = control("sbSave");
    // The clean look is checked first; without that, a button already bold at the start would let
    // a row marked true pass with no edit having reached it.
    QVERIFY(!save->font().bold());
    QCOMPARE(save->palette().color(QPalette::ButtonText), QColor(Qt::black));

    QWidget* widget = control(name);
    // Each kind of control is changed the way a user would do it, with keys or a click, so the
    // signals behind the mark are raised. A digit is typed because the same text also goes into
    // the period field.
    if (auto* field = qobject_cast<QLineEdit*>(widget))
        QTest::keyClicks(field, QStringLiteral("7"));
    else if (auto* box = qobject_cast<QCheckBox*>(widget))
        box->click();
    else
        widget->findChildren<QRadioButton*>().last()->click();

    // The one flag decides both signs: true expects bold and blue, false expects the plain black
    // button to have stayed as it was.
    QCOMPARE(save->font().bold(), marks);
    QCOMPARE(save->palette().color(QPalette::ButtonText), QColor(marks ? Qt::blue : Qt::black));

    // Filling the editor returns it to its clean look.
    form()->lxEventListClick();
    QVERIFY(!save->font().bold());
    QCOMPARE(save->palette().color(QPalette::ButtonText), QColor(Qt::black));
}

void MainWindowTest::menus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");

    // A row without a shortcut gets an empty key sequence, and menus() compares that too, so an
    // item that gains a shortcut by accident fails here.
    const auto row = [](const char* name, const char* menu, const char* caption,
                        QKeySequence shortcut = {}) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(menu)
                            << QString::fromLatin1(caption) << shortcut;
    };
    row("mn1EventList", "File1", "Event &list");
    row("Viewlog1", "File1", "Event l&og");
    row("mn1Stopplay", "File1", "Stop &play", QKeySequence(Qt::CTRL | Qt::Key_P));
    row("mn1Save", "File1", "&Save");
    row("mn1Exit", "File1", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q));
    row("mn1Hide", "mn1", "&Hide");
    row("mn1About", "mn1", "&About");
    row("pm1DeleteEvent", "pm1", "&Clear");
}

void MainWindowTest::menus()
{
    QFETCH(QString, name);
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);

    // The owner is taken as a plain widget because actions() belongs to QWidget, which serves
    // menus and a menu bar alike. Searching only the owner's own actions also proves that the item
    // sits in that menu and not elsewhere in the window.
    const QWidget* owner = control(menu);
    const QList<QAction*> actions = owner->actions();
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [&](QAction* a) { return a->objectName() == name; });
    // This check must come before the iterator is used, since the end iterator points at no
    // action.
    QVERIFY(found != actions.end());
    QCOMPARE((*found)->text(), caption);
    QCOMPARE((*found)->shortcut(), shortcut);
}

void MainWindowTest::menuCommandsRunTheirHandlers()
{
    QCOMPARE(control<QMenu>("File1")->title(), QStringLiteral("&File"));
    // Separators count as actions in the list. At positions 2 and 5 they leave two items before
    // the first line and two more between the lines.
    QCOMPARE(control<QMenu>("File1")->actions().at(2)->isSeparator(), true);
    QCOMPARE(control<QMenu>("File1")->actions().at(5)->isSeparator(), true);

    // The window starts with row 0 selected, so Save and Clear work on record 0. The reference is
    // taken once and read again after each command, to see what the command did to the table
    // itself.
    EventRecord& record = form()->eventTable().record(0);
    control<QLineEdit>("edEventName")->setText(QStringLiteral("Orders"));
    action("mn1Save")->trigger();
    // Saving fills the record with ten entries and clearing takes it back to none, so the count
    // alone tells which of the two commands has run last.
    QCOMPARE(record.count(), 10);
    QCOMPARE(form()->lineText(0), QStringLiteral("Orders"));

    action("pm1DeleteEvent")->trigger();
    QCOMPARE(record.count(), 0);
    QCOMPARE(form()->lineText(0), QString());

    // The Save button's caption gives it Alt+S.
    form()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form()));
    QTest::keyClick(form()->windowHandle(), Qt::Key_S, Qt::AltModifier);
    // The record was emptied above, so ten entries can only come from this key press. A Qt button
    // answers its mnemonic with an animated click that fires a moment later, which is why the
    // count is waited for.
    QTRY_COMPARE(record.count(), 10);
}

void MainWindowTest::mnemonicsReachTheirFields_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("readAs");
    // The letters are capitals because Qt's key codes for letters equal the capital's character
    // code; the test casts the letter straight to Qt::Key.
    const auto row = [](char letter, const char* field, const char* readAs) {
        QTest::addRow("Alt+%c", letter) << QChar::fromLatin1(letter) << QString::fromLatin1(field)
                                        << QString::fromLatin1(readAs);
    };
    row('N', "edEventName", "Event name");
    row('I', "edFileName", "Filename");
    row('D', "edPeriod", "Period (m.)");
    row('P', "edPlayName", "Play");
    row('T', "edAction", "Execute");
    row('L', "edLogName", "Log file");
}

// A label's letter takes the focus to its field, which screen readers read by the label's name.
void MainWindowTest::mnemonicsReachTheirFields()
{
    QFETCH(QChar, letter);
    QFETCH(QString, field);
    QFETCH(QString, readAs);
    form()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form()));
    QTest::keyClick(form()->windowHandle(), Qt::Key(letter.unicode()), Qt::AltModifier);
    // The focus moves only when the event loop has dealt with the key, so the check is repeated
    // until it holds or times out.
    QTRY_COMPARE(QApplication::focusWidget(), control(field));
    QCOMPARE(control(field)->accessibleName(), readAs);
    const QList<QLabel*> labels = form()->findChildren<QLabel*>();
    // The label's buddy is the link that makes its mnemonic move the focus. The expected name is
    // the caption without its ampersand: "Event &name" reads as "Event name".
    QVERIFY(std::any_of(labels.begin(), labels.end(),
                        [&](const QLabel* label) { return label->buddy() == control(field); }));
}

void MainWindowTest::flatButtonsTellTheirKeys_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("Save") << QStringLiteral("sbSave") << QStringLiteral("Save (Alt+S)");
    QTest::newRow("Stop play") << QStringLiteral("sbStopPlay")
                               << QStringLiteral("Stop play (Ctrl+P)");
}

// The flat buttons take no focus; the tooltip names the key that presses them, and the key works.
void MainWindowTest::flatButtonsTellTheirKeys()
{
    QFETCH(QString, button);
    QFETCH(QString, toolTip);
    auto* flat = control<QAbstractButton>(button);
    QCOMPARE(flat->focusPolicy(), Qt::NoFocus);
    QCOMPARE(flat->toolTip(), toolTip);
    // Takes the key out of the tooltip, so text and behaviour cannot drift apart. For "Save
    // (Alt+S)" the part after the bracket is "Alt+S)", and dropping the last character leaves
    // "Alt+S".
    const QString keys = toolTip.section(QLatin1Char('('), 1).chopped(1);
    const QKeySequence sequence = QKeySequence::fromString(keys);
    QVERIFY(!sequence.isEmpty());
    form()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form()));
    // Either the button's own mnemonic presses it, or the menu item that does its work runs.
    const QList<QAction*> actions = form()->findChildren<QAction*>();
    // Ctrl+P is found as the shortcut of mn1Stopplay, so that action is watched. No menu item has
    // Alt+S, so the search ends without a match and the button itself is watched.
    const auto byMenu = std::find_if(actions.begin(), actions.end(), [&](const QAction* action) {
        return action->shortcut() == sequence;
    });
    // Object and signal are chosen at run time, which the string form of the signal allows. The
    // cast gives both branches one pointer type, as the conditional operator needs. The spy must
    // exist before the key is sent, or the signal is missed.
    QSignalSpy pressed(byMenu != actions.end() ? static_cast<QObject*>(*byMenu) : flat,
                       byMenu != actions.end() ? SIGNAL(triggered(bool)) : SIGNAL(clicked(bool)));
    QTest::keySequence(form()->windowHandle(), sequence);
    QTRY_COMPARE(pressed.count(), 1);

    for (const char* picker : {"edFileName", "edPlayName", "edAction", "edLogName"}) {
        const QToolButton* pickerButton = control<EditButton>(QLatin1String(picker))->button();
        QCOMPARE(pickerButton->toolTip(), QStringLiteral("Select file (Alt+Down)"));
    }
}

void MainWindowTest::listKeepsItsSelection()
{
    CheckListBox* list = form()->lxEventList;
    const QRect line3 = list->visualItemRect(list->item(3));
    // visualItemRect() answers in the viewport's coordinates, so the click goes to the viewport
    // and not to the list around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line3.center());
    QCOMPARE(list->currentRow(), 3);
    QCOMPARE(list->selectedItems().size(), 1);

    // Below the last line there is nothing to select: the selection stays.
    const QRect last = list->visualItemRect(list->item(9));
    // Aims 20 pixels under the bottom edge of item 9, the last of the ten, and 40 pixels in from
    // the left, where the list is empty.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, last.bottomLeft() + QPoint(40, 20));
    QCOMPARE(list->currentRow(), 3);
    QCOMPARE(list->selectedItems().size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, line3.center());
    QCOMPARE(list->currentRow(), 3);
    QCOMPARE(list->selectedItems().size(), 1);
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
