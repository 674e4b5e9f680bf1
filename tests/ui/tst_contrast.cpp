// SPDX-License-Identifier: GPL-3.0-or-later

#include "ContrastRatio.h"
#include "MainWindowFixture.h"
#include "ui/CheckListBox.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <algorithm>

namespace {
// The least contrast text needs, and the least that lets a check box be made out (WCAG 2).
constexpr double TextContrast = 4.5;
constexpr double PartContrast = 3.0;

// A dark theme as desktops ship them: light text on grey windows and darker fields.
QPalette darkPalette()
{
    QPalette palette(QColor(60, 60, 60), QColor(50, 50, 50));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    palette.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::Text, QColor(230, 230, 230));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

QRgb mostFrequent(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    return std::max_element(counts.cbegin(), counts.cend()).key();
}

// How a caption reads as painted: the contrast of the pixels its strokes cover whole, the ones
// farthest from the background, against the background, the colour most of its place shows. A
// picture left of the caption, apart from it by a gap, is left out.
struct Reading
{
    double contrast = 1;
    int textPixels = 0;
};

Reading readCaption(const QImage& place, bool pictureFirst)
{
    const QRgb background = mostFrequent(place);
    const auto painted = [&](int x) {
        for (int y = 0; y < place.height(); ++y)
            if (place.pixel(x, y) != background)
                return true;
        return false;
    };
    int x = 0;
    if (pictureFirst) {
        while (x < place.width() && !painted(x))
            ++x;
        while (x < place.width() && painted(x))
            ++x;
    }
    Reading reading;
    for (; x < place.width(); ++x) {
        for (int y = 0; y < place.height(); ++y) {
            const QRgb pixel = place.pixel(x, y);
            if (pixel == background)
                continue;
            ++reading.textPixels;
            reading.contrast = qMax(reading.contrast, contrastRatio(pixel, background));
        }
    }
    return reading;
}
} // namespace

// The colours the design fixes (black, the blue under the mouse, the marked Save) read on the
// palette the window paints with, the default one as a dark one, and the event list's check boxes
// show on it; measured on the pixels of the window as painted.
class ContrastTest : public MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void fixedColoursRead_data();
    void fixedColoursRead();
    void emptySlotsShowTheirCheckBoxes_data();
    void emptySlotsShowTheirCheckBoxes();

private:
    const QPalette m_defaultPalette = QApplication::palette();
};

void ContrastTest::cleanup()
{
    QApplication::setPalette(m_defaultPalette);
    MainWindowFixture::cleanup();
}

void ContrastTest::fixedColoursRead_data()
{
    QTest::addColumn<QPalette>("palette");
    // Whether the palette comes while the window is shown, as when the desktop's theme changes.
    QTest::addColumn<bool>("later");
    QTest::addColumn<QString>("look");
    const struct
    {
        const char* name;
        QPalette palette;
    } palettes[] = {{"default", m_defaultPalette}, {"dark", darkPalette()}};
    for (const auto& palette : palettes)
        for (const bool later : {false, true})
            for (const char* look :
                 {"Save clean", "Save marked", "label under the mouse", "label the mouse left"})
                QTest::addRow("%s palette%s, %s", palette.name, later ? " later" : "", look)
                    << palette.palette << later << QString::fromLatin1(look);
}

void ContrastTest::fixedColoursRead()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, later);
    QFETCH(QString, look);
    if (!later) {
        QApplication::setPalette(palette);
        restart();
    }

    const bool save = look.startsWith(QLatin1String("Save"));
    QWidget* widget = save ? control("sbSave") : control<QLabel>("RxLabel3");
    if (look == QLatin1String("Save marked"))
        QTest::keyClicks(control<QLineEdit>("edEventName"), QStringLiteral("x"));
    if (!save) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(widget, &enter);
    }
    if (look == QLatin1String("label the mouse left")) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
    if (later) {
        // The window takes a new palette of the application from its event queue.
        QApplication::setPalette(palette);
        QTRY_COMPARE(form()->palette().color(QPalette::Window), palette.color(QPalette::Window));
    }

    const QImage window = form()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect place(widget->mapTo(form(), QPoint(0, 0)), widget->size());
    const Reading reading = readCaption(window.copy(place), save);
    QVERIFY(reading.textPixels >= 20);
    QVERIFY2(reading.contrast >= TextContrast,
             qPrintable(QStringLiteral("contrast %1:1").arg(reading.contrast, 0, 'f', 2)));
}

void ContrastTest::emptySlotsShowTheirCheckBoxes_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("default palette") << m_defaultPalette;
    QTest::newRow("dark palette") << darkPalette();
}

// The edge of every box stands out from the list's base as painted beside it.
void ContrastTest::emptySlotsShowTheirCheckBoxes()
{
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    restart();
    CheckListBox* list = form()->lxEventList;
    const QImage window = form()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The first line is selected and painted in the highlight.
    for (int line = 1; line < list->count(); ++line) {
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualItemRect(list->item(line));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = list->style()
                              ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list)
                              .translated(list->viewport()->mapTo(form(), QPoint(0, 0)));
        const QPoint beside = list->viewport()->mapTo(
            form(), QPoint(option.rect.right() - 2, option.rect.center().y()));
        const QRgb base = window.pixel(beside);
        int edge = 0;
        int standingOut = 0;
        const auto look = [&](int x, int y) {
            ++edge;
            standingOut += contrastRatio(window.pixel(x, y), base) >= PartContrast;
        };
        for (int x = box.left(); x <= box.right(); ++x) {
            look(x, box.top());
            look(x, box.bottom());
        }
        for (int y = box.top() + 1; y < box.bottom(); ++y) {
            look(box.left(), y);
            look(box.right(), y);
        }
        QVERIFY2(standingOut >= edge * 3 / 4,
                 qPrintable(QStringLiteral("line %1: %2 of %3 pixels of the edge stand out")
                                .arg(line)
                                .arg(standingOut)
                                .arg(edge)));
    }
}

QTEST_MAIN(ContrastTest)
#include "tst_contrast.moc"
