// SPDX-License-Identifier: GPL-3.0-or-later

#include "ContrastRatio.h"
#include "HelperProcess.h"
#include "MainWindowFixture.h"
#include "ui/style/MnemonicStyle.h"
#include "ui/widgets/CheckListBox.h"
#include "ui/widgets/RadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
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

Reading readCaption(const QImage& place, bool pictureFirst = false)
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

// The colour most of the ring just outside a place shows: what the place is seen against.
QRgb surrounding(const QImage& image, const QRect& place)
{
    QHash<QRgb, int> counts;
    const QRect ring = place.adjusted(-2, -2, 2, 2) & image.rect();
    for (int y = ring.top(); y <= ring.bottom(); ++y)
        for (int x = ring.left(); x <= ring.right(); ++x)
            if (!place.contains(x, y))
                ++counts[image.pixel(x, y)];
    return std::max_element(counts.cbegin(), counts.cend()).key();
}

// How the edge of a place stands out from what surrounds it: across the middle third of each
// side, the strongest contrast within the outer three pixels; the weakest of these. The corners,
// rounded by some styles, are left out.
double edgeContrast(const QImage& image, const QRect& place)
{
    const QRgb around = surrounding(image, place);
    double weakest = 21;
    const auto cross = [&](QPoint at, QPoint inwards) {
        double strongest = 1;
        for (int depth = 0; depth < 3; ++depth, at += inwards)
            strongest = qMax(strongest, contrastRatio(image.pixel(at), around));
        weakest = qMin(weakest, strongest);
    };
    for (int x = place.left() + place.width() / 3; x <= place.right() - place.width() / 3; ++x) {
        cross({x, place.top()}, {0, 1});
        cross({x, place.bottom()}, {0, -1});
    }
    for (int y = place.top() + place.height() / 3; y <= place.bottom() - place.height() / 3; ++y) {
        cross({place.left(), y}, {1, 0});
        cross({place.right(), y}, {-1, 0});
    }
    return weakest;
}

// The palettes Qt takes from four desktops, each read by a program started on that desktop: the
// default one of no desktop; Adwaita-dark through the GTK theme; the Breeze Dark colour scheme
// as KDE writes it into kdeglobals, read by Qt's own theme for KDE (there is no KDE platform
// theme for Qt 6 in the distribution, and Qt reads that file only on X11); and qt6ct with its
// dark scheme. GTK and X11 need an X server: a private one.
QList<std::pair<QString, QPalette>> desktopPalettes()
{
    QProcess server;
    endWithTest(server);
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("640x480x24")});
    QByteArray display;
    while (!display.endsWith('\n') && server.waitForReadyRead(10000))
        display += server.readAllStandardOutput();
    if (!display.endsWith('\n'))
        qFatal("no X server: %s", server.readAllStandardError().constData());

    QTemporaryDir config;
    if (!QFile::copy(QStringLiteral(KDEGLOBALS_FIXTURE),
                     config.filePath(QStringLiteral("kdeglobals"))) ||
        !QDir(config.path()).mkdir(QStringLiteral("qt6ct")))
        qFatal("cannot lay out the desktops' settings in %s", qPrintable(config.path()));
    QFile qt6ct(config.filePath(QStringLiteral("qt6ct/qt6ct.conf")));
    if (!qt6ct.open(QIODevice::WriteOnly) ||
        qt6ct.write("[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\n"
                    "custom_palette=true\nstyle=Fusion\n") < 0)
        qFatal("cannot write %s", qPrintable(qt6ct.fileName()));
    qt6ct.close();

    const struct
    {
        const char* name;
        QList<std::pair<QString, QString>> variables;
    } desktops[] = {
        {"default", {}},
        {"Adwaita-dark",
         {{QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("gtk3")},
          {QStringLiteral("GTK_THEME"), QStringLiteral("Adwaita:dark")}}},
        {"Breeze Dark colours",
         {{QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE")},
          {QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5")}}},
        {"qt6ct dark", {{QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("qt6ct")}}},
    };
    QList<std::pair<QString, QPalette>> palettes;
    for (const auto& desktop : desktops) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "XDG_CURRENT_DESKTOP",
                                 "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_SESSION_VERSION",
                                 "KDE_FULL_SESSION", "GTK_THEME"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display.trimmed());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        // GTK's accessibility bridge, of no use to a program that reads colours, loses two strings
        // it makes at its start, which the sanitizer run would report.
        environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
        for (const auto& [name, value] : desktop.variables)
            environment.insert(name, value);
        QProcess reader;
        endWithTest(reader);
        reader.setProcessEnvironment(environment);
        reader.start(QStringLiteral(DESKTOP_PALETTE),
                     {QStringLiteral("-platform"), QStringLiteral("xcb")});
        if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
            qFatal("no palette for %s: %s", desktop.name,
                   reader.readAllStandardError().constData());
        QPalette palette;
        QDataStream stream(reader.readAllStandardOutput());
        stream >> palette;
        // A theme that is not installed leaves Qt's light default.
        if (!desktop.variables.isEmpty() && palette.color(QPalette::Window).lightness() > 128)
            qFatal("%s gave no dark palette: is its theme installed?", desktop.name);
        palettes.append({QString::fromLatin1(desktop.name), palette});
    }
    server.kill();
    server.waitForFinished();
    return palettes;
}

} // namespace

// The colours the design fixes (black, the blue under the mouse, the marked Save) read on the
// palette the window paints with, the default one as a dark one, and the event list's check boxes
// show on it; text, the selection and the edges of the controls stand out on the palettes of four
// desktops. Measured on the pixels of the windows as painted, in the tool's own style.
class ContrastTest : public MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void fixedColoursRead_data();
    void fixedColoursRead();
    void emptySlotsShowTheirCheckBoxes_data();
    void emptySlotsShowTheirCheckBoxes();
    void desktopPartsStandOut_data();
    void desktopPartsStandOut();

private:
    // The contrast a part of the window shows as painted.
    double measure(const QString& part);

    const QPalette m_defaultPalette = QApplication::palette();
    QList<std::pair<QString, QPalette>> m_desktopPalettes;
};

void ContrastTest::initTestCase()
{
    MainWindowFixture::initTestCase();
    // The tool's own style, as it starts.
    QApplication::setStyle(new MnemonicStyle);
    m_desktopPalettes = desktopPalettes();
}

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

void ContrastTest::desktopPartsStandOut_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QString>("part");
    QTest::addColumn<double>("least");
    const struct
    {
        const char* name;
        double least;
    } parts[] = {{"Save caption", TextContrast},      {"labels", TextContrast},
                 {"selected line", TextContrast},     {"check box edge", PartContrast},
                 {"radio edge", PartContrast},        {"field edge", PartContrast},
                 {"menu selection", PartContrast},    {"menu selection caption", TextContrast},
                 {"menu bar selection", PartContrast}};
    for (const auto& [desktop, palette] : m_desktopPalettes)
        for (const auto& part : parts)
            QTest::addRow("%s, %s", qPrintable(desktop), part.name)
                << palette << QString::fromLatin1(part.name) << part.least;
}

// Text reads on its own background, the selected line's and the selected menu item's included;
// the edge of each control and the mark of the selected menu item stand out from what surrounds
// them, on the palette of each desktop.
void ContrastTest::desktopPartsStandOut()
{
    QFETCH(QPalette, palette);
    QFETCH(QString, part);
    QFETCH(double, least);
    QApplication::setPalette(palette);
    restart();
    const double contrast = measure(part);
    QVERIFY2(contrast >= least,
             qPrintable(QStringLiteral("contrast %1:1").arg(contrast, 0, 'f', 2)));
}

double ContrastTest::measure(const QString& part)
{
    const auto window = [this] {
        return form()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto place = [this](const QWidget* widget, const QRect& rect) {
        return rect.translated(widget->mapTo(form(), QPoint(0, 0)));
    };
    const auto caption = [&](const QImage& image, bool pictureFirst = false) {
        const Reading reading = readCaption(image, pictureFirst);
        if (reading.textPixels < 20)
            qFatal("%s: no caption painted", qPrintable(part));
        return reading.contrast;
    };
    if (part == QLatin1String("Save caption")) {
        QTest::keyClicks(control<QLineEdit>("edEventName"), QStringLiteral("x"));
        QWidget* save = control("sbSave");
        return caption(window().copy(place(save, save->rect())), true);
    }
    if (part == QLatin1String("labels")) {
        auto* label = control<QLabel>("RxLabel3");
        const double atRest = caption(window().copy(place(label, label->rect())));
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(label, &enter);
        return qMin(atRest, caption(window().copy(place(label, label->rect()))));
    }
    if (part == QLatin1String("selected line")) {
        CheckListBox* list = form()->lxEventList;
        list->setLineText(0, QStringLiteral("Watched file"));
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualItemRect(list->item(0));
        option.text = list->item(0)->text();
        option.features |=
            QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        // Inside the focus frame around the text.
        const QRect text = list->style()
                               ->subElementRect(QStyle::SE_ItemViewItemText, &option, list)
                               .adjusted(2, 1, -2, -1);
        return caption(window().copy(place(list->viewport(), text)));
    }
    if (part == QLatin1String("check box edge") || part == QLatin1String("radio edge")) {
        const bool box = part == QLatin1String("check box edge");
        QAbstractButton* button =
            box ? static_cast<QAbstractButton*>(control<QCheckBox>("cbAutoStart"))
                : control<RadioGroup>("rbFileExists")->item(1);
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect indicator = button->style()->subElementRect(
            box ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, button);
        return edgeContrast(window(), place(button, indicator));
    }
    if (part == QLatin1String("field edge")) {
        QWidget* field = control("edEventName");
        return edgeContrast(window(), place(field, field->rect()));
    }
    if (part == QLatin1String("menu bar selection")) {
        QMenuBar* bar = form()->menuBar();
        const QRect item = bar->actionGeometry(bar->actions().first());
        QMouseEvent move(QEvent::MouseMove, item.center(), bar->mapToGlobal(item.center()),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        return edgeContrast(window(), place(bar, item));
    }
    // The tray's menu, its second item selected, between the first and a separator.
    QMenu* menu = form()->pm2;
    menu->popup(form()->geometry().center());
    if (!QTest::qWaitForWindowExposed(menu))
        qFatal("the tray menu did not show");
    QAction* item = menu->actions().at(1);
    menu->setActiveAction(item);
    const QImage shown = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect mark = menu->actionGeometry(item);
    menu->hide();
    // The caption inside the mark's edge and its lowered shade.
    if (part == QLatin1String("menu selection caption"))
        return caption(shown.copy(mark.adjusted(2, 2, -2, -2)));
    return edgeContrast(shown, mark);
}

QTEST_MAIN(ContrastTest)
#include "tst_contrast.moc"
