// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindowFixture.h"
#include "ui/style/MnemonicStyle.h"
#include "ui/widgets/CheckListBox.h"
#include "ui/widgets/RadioGroup.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

namespace {

// What the screen shows of a part of a widget: its window's picture as the platform has it, so
// a caption that is not painted again shows unchanged.
QImage onScreen(const QWidget* widget, const QRect& part)
{
    const QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, part.topLeft());
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), part.width(), part.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The rows in which the second picture has a line of ink the first has not, with the line's
// length in each: an underline drawn under one letter. Text drawn in pieces around the letter
// may move other glyphs by a pixel, which gives short bits only.
QMap<int, int> newLines(const QImage& plain, const QImage& underlined)
{
    QMap<int, int> lines;
    for (int y = 0; y < plain.height(); ++y) {
        int run = 0;
        int longest = 0;
        for (int x = 0; x < plain.width(); ++x) {
            const bool inked = qGray(underlined.pixel(x, y)) + 80 < qGray(plain.pixel(x, y));
            run = inked ? run + 1 : 0;
            longest = qMax(longest, run);
        }
        if (longest > 2)
            lines.insert(y, longest);
    }
    return lines;
}

// Fails unless the picture with underlines adds to the one without a line under one letter
// only: as wide as the letter, one or two pixels high.
void verifyUnderline(const QImage& plain, const QImage& underlined, const QWidget* widget,
                     QChar letter)
{
    const QMap<int, int> lines = newLines(plain, underlined);
    const int letterWidth = widget->fontMetrics().horizontalAdvance(letter);
    QStringList found;
    for (auto line = lines.cbegin(); line != lines.cend(); ++line)
        found.append(QStringLiteral("%1 pixels in row %2").arg(line.value()).arg(line.key()));
    const QString text = QStringLiteral("lines added: %1; the letter is %2 pixels wide")
                             .arg(found.isEmpty() ? QStringLiteral("none") : found.join(u", "))
                             .arg(letterWidth);
    QVERIFY2(!lines.isEmpty() && lines.size() <= 2 &&
                 lines.lastKey() - lines.firstKey() == lines.size() - 1,
             qPrintable(text));
    for (const int length : lines)
        QVERIFY2(qAbs(length - letterWidth) <= 1, qPrintable(text));
}

} // namespace

class MnemonicsTest : public MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void captionsUnderlineWhileAltIsHeld_data();
    void captionsUnderlineWhileAltIsHeld();
    void menusFromTheKeyboardUnderline_data();
    void menusFromTheKeyboardUnderline();
    void altAloneUnderlinesTheMenuBar();
};

void MnemonicsTest::initTestCase()
{
    MainWindowFixture::initTestCase();
    QApplication::setStyle(new MnemonicStyle);
}

void MnemonicsTest::init()
{
    MainWindowFixture::init();
    form()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form()));
}

void MnemonicsTest::cleanup()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    MainWindowFixture::cleanup();
}

void MnemonicsTest::captionsUnderlineWhileAltIsHeld_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("item");
    QTest::addColumn<QChar>("letter");
    QTest::newRow("label") << QStringLiteral("RxLabel7") << -1 << QChar(u'n');
    QTest::newRow("check box") << QStringLiteral("cbAutoStart") << -1 << QChar(u'u');
    QTest::newRow("radio button") << QStringLiteral("rbFileExists") << 0 << QChar(u'e');
    QTest::newRow("flat button") << QStringLiteral("sbSave") << -1 << QChar(u'S');
}

void MnemonicsTest::captionsUnderlineWhileAltIsHeld()
{
    QFETCH(QString, name);
    QFETCH(int, item);
    QFETCH(QChar, letter);
    QWidget* widget = control(name);
    if (item >= 0)
        widget = static_cast<RadioGroup*>(widget)->item(item);

    const QImage plain = onScreen(widget, widget->rect());
    QTest::keyPress(form()->windowHandle(), Qt::Key_Alt);
    QTRY_VERIFY(onScreen(widget, widget->rect()) != plain);
    verifyUnderline(plain, onScreen(widget, widget->rect()), widget, letter);
    QTest::keyRelease(form()->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
    QTRY_COMPARE(onScreen(widget, widget->rect()), plain);
}

void MnemonicsTest::menusFromTheKeyboardUnderline_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QChar>("letter");
    // The File menu opens at its first item; the second one is drawn as at rest either way.
    QTest::newRow("Alt+F") << QStringLiteral("File1") << QStringLiteral("Viewlog1")
                           << int(Qt::Key_F) << Qt::KeyboardModifiers(Qt::AltModifier)
                           << QChar(u'o');
    QTest::newRow("Shift+F10") << QStringLiteral("pm1") << QStringLiteral("pm1DeleteEvent")
                               << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                               << QChar(u'C');
}

// Opened by the mouse, a menu shows plain captions; opened from the keyboard, it underlines
// their letters even after Alt is let go.
void MnemonicsTest::menusFromTheKeyboardUnderline()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QChar, letter);
    auto* popup = control<QMenu>(menu);
    QAction* action = control<QAction>(item);

    QTest::keyClick(form()->windowHandle(), Qt::Key(key), modifiers);
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    const QImage fromKeyboard = onScreen(popup, popup->actionGeometry(action));
    popup->close();
    QTRY_VERIFY(!popup->isVisible());

    QMenuBar* bar = form()->menuBar();
    if (menu == u"File1") {
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(popup->menuAction()).center());
    } else {
        const CheckListBox* list = form()->lxEventList;
        const QPoint line = list->visualItemRect(list->item(0)).center();
        QTest::mouseClick(form()->windowHandle(), Qt::RightButton, {},
                          list->viewport()->mapTo(form(), line));
    }
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    const QImage fromMouse = onScreen(popup, popup->actionGeometry(action));
    verifyUnderline(fromMouse, fromKeyboard, popup, letter);
}

// Alt pressed and let go alone gives the menu bar the keys: its titles keep their underlines
// until Escape gives the keys back.
void MnemonicsTest::altAloneUnderlinesTheMenuBar()
{
    QMenuBar* bar = form()->menuBar();
    const QRect hide = bar->actionGeometry(control<QAction>(QStringLiteral("mn1Hide")));
    const QImage plain = onScreen(bar, hide);
    QTest::keyClick(form()->windowHandle(), Qt::Key_Alt);
    QTRY_VERIFY(bar->hasFocus());
    QTRY_VERIFY(onScreen(bar, hide) != plain);
    verifyUnderline(plain, onScreen(bar, hide), bar, u'H');
    QTest::keyClick(bar, Qt::Key_Escape);
    QTRY_COMPARE(onScreen(bar, hide), plain);
}

QTEST_MAIN(MnemonicsTest)
#include "tst_mnemonics.moc"
