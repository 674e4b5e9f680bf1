// SPDX-License-Identifier: GPL-3.0-or-later

#include "EventLines.h"
#include "FakeClock.h"
#include "MainWindowFixture.h"
#include "MessageBoxes.h"
#include "ModalWindow.h"
#include "SmallDisk.h"
#include "Tasks.h"
#include "platform/Error.h"
#include "platform/ErrorReport.h"
#include "platform/TimerList.h"
#include "ui/style/Pictures.h"
#include "ui/tray/TrayIcon.h"
#include "ui/windows/ErrorBox.h"
#include "ui/windows/MainWindow.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <unistd.h>

namespace {
QRgb opaque(QRgb colour)
{
    return colour | 0xFF000000u;
}

// What the code under test writes on standard error while it lives.
class StandardError
{
public:
    StandardError()
    {
        if (!m_capture.open())
            qFatal("no capture file");
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_capture.handle(), STDERR_FILENO);
    }
    ~StandardError() { restore(); }

    QByteArray text()
    {
        restore();
        m_capture.seek(0);
        return m_capture.readAll();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_capture;
    int m_saved = -1;
};

// Qt's icon, which the tray uses where the session has no D-Bus area, as here.
QSystemTrayIcon* qtIcon(const TrayIcon& tray)
{
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    if (!icon)
        qFatal("the tray made no icon of Qt's");
    return icon;
}

// Which of the two animation pictures the tray shows, or -1.
int shownFrame(const TrayIcon& tray)
{
    const QList<QIcon>& icons = tray.animationIcons();
    for (int frame = 0; frame < icons.size(); ++frame)
        if (qtIcon(tray)->icon().cacheKey() == icons.at(frame).cacheKey())
            return frame;
    return -1;
}
} // namespace

class TrayTest : public MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void picturesUseSixteenColours_data();
    void picturesUseSixteenColours();
    void animationSteps();
    void clicksMakeDoubleClicks_data();
    void clicksMakeDoubleClicks();
    void trayMenuAndRestore();
    void hideWithoutNotificationAreaExplains();
    void autoTrayWaitsForAnArea_data();
    void autoTrayWaitsForAnArea();
    void lostAreaShowsTheHiddenWindow();
    void anOutageIsOneBoxAndStaysInTheToolTip();
    void toolTipIsTranslated_data();
    void toolTipIsTranslated();

private:
    // Defines the event of slot as an absence check of a missing file at every tick, and arms it.
    void armAbsenceCheck(int slot, const QString& missing);
    // Runs the event loop until the checks have listed their folder count more times.
    void waitForListings(int count);
};

void TrayTest::picturesUseSixteenColours_data()
{
    QTest::addColumn<bool>("lit");
    QTest::addColumn<int>("size");
    for (bool lit : {false, true})
        for (int size : {32, 64})
            QTest::addRow("%s %d", lit ? "lit" : "normal", size) << lit << size;
}

void TrayTest::picturesUseSixteenColours()
{
    QFETCH(bool, lit);
    QFETCH(int, size);
    static const QSet<QRgb> standard = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000,
                                        0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
                                        0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                        0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
    const QIcon icon = dishIcon(lit);
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage image =
        icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(size, size));

    QSet<QRgb> used;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            QVERIFY2(qAlpha(pixel) == 255 && standard.contains(pixel),
                     qPrintable(QStringLiteral("pixel %1,%2 is %3")
                                    .arg(x)
                                    .arg(y)
                                    .arg(pixel, 8, 16, QLatin1Char('0'))));
            used.insert(pixel);
        }
    }
    QVERIFY(used.contains(opaque(0x000000)));
    QCOMPARE(used.contains(opaque(0xFFFF00)), lit);
    QCOMPARE(used.contains(opaque(0xC0C0C0)), !lit);
}

void TrayTest::animationSteps()
{
    TrayIcon tray;
    QCOMPARE(tray.interval(), 150);
    QCOMPARE(tray.animationIcons().size(), 2);
    QCOMPARE(tray.animationIcons().first().cacheKey(), tray.normalIcon().cacheKey());

    // The icon steps on its own from the first picture, while the tool goes on with other work.
    QList<int> frames;
    tray.setAnimated(true);
    const int firstFrame = shownFrame(tray);
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const int frame = shownFrame(tray);
        if (frames.isEmpty() || frames.last() != frame)
            frames.append(frame);
    });
    watch.start();
    QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 3, 10000);
    QCOMPARE(firstFrame, 0);
    QCOMPARE(frames.mid(0, 3), (QList<int>{0, 1, 0}));

    tray.setAnimated(false);
    QVERIFY(!tray.isAnimated());
    QCOMPARE(qtIcon(tray)->icon().cacheKey(), tray.normalIcon().cacheKey());
    // Timers of one interval fire in the order they were started, give or take a coarse timer's
    // slack: by a timer's second firing, a step started before it would have come.
    int sentinelFirings = 0;
    QTimer sentinel;
    sentinel.setInterval(tray.interval());
    QObject::connect(&sentinel, &QTimer::timeout, [&] { ++sentinelFirings; });
    sentinel.start();
    QTRY_VERIFY_WITH_TIMEOUT(sentinelFirings >= 2, 10000);
    QCOMPARE(qtIcon(tray)->icon().cacheKey(), tray.normalIcon().cacheKey());
}

void TrayTest::clicksMakeDoubleClicks_data()
{
    // T a single click as a D-Bus tray or X11 reports it, D X11's double click, "." a pause
    // longer than the double-click interval.
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<int>("doubleClicks");
    QTest::newRow("one click") << "T" << 0;
    QTest::newRow("two quick clicks") << "TT" << 1;
    QTest::newRow("two slow clicks") << "T.T" << 0;
    QTest::newRow("three quick clicks") << "TTT" << 1;
    QTest::newRow("four quick clicks") << "TTTT" << 2;
    QTest::newRow("double click on X11") << "TD" << 1;
    QTest::newRow("click after a double click on X11") << "TDT" << 1;
    QTest::newRow("right click between") << "TCT" << 1;
}

void TrayTest::clicksMakeDoubleClicks()
{
    QFETCH(QString, clicks);
    QFETCH(int, doubleClicks);
    QStyleHints* hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(150);
    FakeClock clock;
    TrayIcon tray(&clock);
    QSignalSpy restored(&tray, &TrayIcon::doubleClicked);
    for (QChar click : clicks) {
        if (click == QLatin1Char('.'))
            clock.advance(300);
        else
            Q_EMIT qtIcon(tray)->activated(click == QLatin1Char('T') ? QSystemTrayIcon::Trigger
                                           : click == QLatin1Char('D')
                                               ? QSystemTrayIcon::DoubleClick
                                               : QSystemTrayIcon::Context);
    }
    hints->setMouseDoubleClickInterval(interval);
    QCOMPARE(restored.count(), doubleClicks);
}

void TrayTest::trayMenuAndRestore()
{
    TForm1& form = *this->form();
    TrayIcon* tray = form.RxTray;
    QVERIFY(tray);
    QCOMPARE(tray->objectName(), QStringLiteral("RxTray"));
    QCOMPARE(qtIcon(*tray)->toolTip(), QStringLiteral("Quillstead: 0 of 10 events armed"));
    QVERIFY(qtIcon(*tray)->isVisible());
    QCOMPARE(qtIcon(*tray)->contextMenu(), form.pm2);

    QStringList items;
    for (QAction* action : form.pm2->actions())
        items.append(action->objectName() + QLatin1Char(':') +
                     (action->isSeparator() ? QStringLiteral("-") : action->text()));
    QCOMPARE(items, (QStringList{"pm2Restore:&Restore", "Eventlist1:Event &list", "N2:-",
                                 "pm2About:&About", "N4:-", "pm2Exit:E&xit"}));
    QCOMPARE(form.pm2->defaultAction(), nullptr);

    const QRect place = form.geometry();
    const auto restore = form.pm2->findChild<QAction*>(QStringLiteral("pm2Restore"));
    QVERIFY(restore);
    form.hide();
    restore->trigger();
    QVERIFY(form.isVisible());
    QCOMPARE(form.geometry(), place);

    form.hide();
    Q_EMIT qtIcon(*tray)->activated(QSystemTrayIcon::Trigger);
    QVERIFY(!form.isVisible());
    Q_EMIT qtIcon(*tray)->activated(QSystemTrayIcon::DoubleClick);
    QVERIFY(form.isVisible());

    form.setTrayAnimated(true);
    QVERIFY(tray->isAnimated());
    form.setTrayAnimated(false);
    QVERIFY(!tray->isAnimated());
}

void TrayTest::hideWithoutNotificationAreaExplains()
{
    TForm1& form = *this->form();
    QVERIFY(!form.RxTray->hasArea());

    StandardError said;
    form.mn1HideClick();
    QTRY_VERIFY_WITH_TIMEOUT(modalMessageBox(), 10000);
    QMessageBox* box = modalMessageBox();
    const QString caption = box->windowTitle();
    const QString text = box->text();
    box->close();
    QCOMPARE(caption, QStringLiteral("Quillstead"));
    QVERIFY2(text.contains(QStringLiteral("no notification area")), qPrintable(text));
    QVERIFY(form.isVisible());
    QCOMPARE(said.text(), QByteArray());
}

void TrayTest::autoTrayWaitsForAnArea_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("nothing") << "" << true;
    QTest::newRow("Autotray unticked") << "untick" << false;
    QTest::newRow("Hide chosen") << "hide" << false;
    QTest::newRow("Restore chosen") << "restore" << false;
    QTest::newRow("the wait runs out") << "timeout" << false;
}

void TrayTest::autoTrayWaitsForAnArea()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, hidden);
    TForm1& form = *this->form();
    form.cbAutoTray->setChecked(true);

    StandardError said;
    form.monitor().scheduler().StartTimerTimer();
    QVERIFY(form.isVisible());
    auto* wait = form.findChild<QTimer*>(QStringLiteral("AutoTrayWait"));
    QVERIFY(wait && wait->isActive());
    // Half a minute, less the time since the start; a coarse timer may add 5 %.
    QVERIFY2(wait->remainingTime() > 25000 && wait->remainingTime() <= 31500,
             qPrintable(QString::number(wait->remainingTime())));

    if (meanwhile == QLatin1String("untick")) {
        form.cbAutoTray->setChecked(false);
    } else if (meanwhile == QLatin1String("hide")) {
        QVERIFY(whileModal([&] { form.mn1HideClick(); }, [](QWidget*) {}));
    } else if (meanwhile == QLatin1String("restore")) {
        form.pm2RestoreClick();
    } else if (meanwhile == QLatin1String("timeout")) {
        wait->start(0);
        QTRY_VERIFY(!wait->isActive());
    }
    Q_EMIT form.RxTray->areaChanged(true);
    QCOMPARE(form.isVisible(), !hidden);
    // Only a wait that runs out says so, once.
    QCOMPARE(said.text().count("no notification area"), meanwhile == QLatin1String("timeout"));
}

void TrayTest::lostAreaShowsTheHiddenWindow()
{
    TForm1& form = *this->form();
    form.hide();
    Q_EMIT form.RxTray->areaChanged(false);
    QVERIFY(form.isVisible());
    // The returning area leaves it shown until the user hides it.
    Q_EMIT form.RxTray->areaChanged(true);
    QVERIFY(form.isVisible());
}

void TrayTest::armAbsenceCheck(int slot, const QString& missing)
{
    TForm1& form = *this->form();
    const QString name = QStringLiteral("Event %1").arg(slot);
    fillRecord(form.eventTable().record(slot), EventLines{.name = name,
                                                          .fileName = missing,
                                                          .checkMode = QStringLiteral("1"),
                                                          .period = QStringLiteral("0")});
    form.setLineText(slot, name);
    form.setChecked(slot, true);
}

void TrayTest::waitForListings(int count)
{
    const FolderSearches& searches = form()->monitor().searches();
    const int until = searches.listings() + count;
    QTRY_VERIFY_WITH_TIMEOUT(searches.listings() >= until, 20000);
}

// Eight events log to one file on a full disk: one box, and after its OK no other while the disk
// stays full; the tooltip names the failure meanwhile. Once there is room and a line has been
// written, the tooltip is clear, and a new failure shows one box again.
void TrayTest::anOutageIsOneBoxAndStaysInTheToolTip()
{
    SmallDisk disk;
    QVERIFY2(disk.mounted(), "a 64 KiB tmpfs could not be mounted (the tests run as root)");
    QTemporaryDir watched;
    setErrorPresenter(showErrorBox);
    const auto restore = qScopeGuard(
        [this] { setErrorPresenter([this](const QString& text) { errors().append(text); }); });
    TForm1& form = *this->form();
    const QSystemTrayIcon* icon = qtIcon(*form.RxTray);
    const QString outage = QStringLiteral(
        "Quillstead: the event log cannot be written: Disk full.\n8 of 10 events armed");
    const auto errorBoxes = [] {
        QList<QMessageBox*> boxes = shownMessageBoxes();
        boxes.removeIf([](const QMessageBox* box) { return box->objectName() != "ErrorBox"; });
        return boxes;
    };

    QVERIFY(disk.fill());
    form.setLogName(disk.path("events.log"));
    // Events of period 0 ride on ticks that other timers ask for.
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, &form.timerList(), &TimerList::tick);
    ticks.start(100);
    armAbsenceCheck(0, watched.filePath("missing.txt"));
    QTRY_COMPARE_WITH_TIMEOUT(errorBoxes().size(), 1, 20000);
    QCOMPARE(errorBoxes().first()->text(), QStringLiteral("Disk full."));
    waitForListings(3);
    QCOMPARE(errorBoxes().size(), 1);

    // The other events begin to fail after the OK.
    errorBoxes().first()->button(QMessageBox::Ok)->click();
    QTRY_COMPARE(errorBoxes().size(), 0);
    for (int slot = 1; slot < 8; ++slot)
        armAbsenceCheck(slot, watched.filePath("missing.txt"));
    waitForListings(3);
    QCOMPARE(errorBoxes().size(), 0);
    QCOMPARE(icon->toolTip(), outage);

    QVERIFY(disk.free());
    QTRY_COMPARE_WITH_TIMEOUT(icon->toolTip(), QStringLiteral("Quillstead: 8 of 10 events armed"),
                              20000);
    QVERIFY(QFileInfo(disk.path("events.log")).size() > 0);

    QVERIFY(disk.fill());
    QTRY_COMPARE_WITH_TIMEOUT(errorBoxes().size(), 1, 20000);
    QCOMPARE(icon->toolTip(), outage);
    waitForListings(3);
    QCOMPARE(errorBoxes().size(), 1);
    for (int slot = 0; slot < 8; ++slot)
        form.setChecked(slot, false);
    errorBoxes().first()->button(QMessageBox::Ok)->click();
}

void TrayTest::toolTipIsTranslated_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("de") << "de";
    QTest::newRow("ru") << "ru";
}

// Every part of the tooltip of a failing log reads in the language, but the tool's name.
void TrayTest::toolTipIsTranslated()
{
    QFETCH(QString, language);
    QTemporaryDir folder;
    form()->setLogName(folder.filePath("gone/events.log"));
    fillRecord(form()->eventTable().record(0),
               EventLines{.fileName = folder.filePath("missing.txt"), .checkMode = "1"});
    const auto toolTip = [this] {
        try {
            finish(form()->monitor().checker().FileCheck(1));
        } catch (const Error&) {
        }
        return qtIcon(*form()->RxTray)->toolTip();
    };
    const QString english = toolTip();

    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/quillstead_%1.qm").arg(language)));
    QCoreApplication::installTranslator(&translator);
    const QString translated = toolTip();
    QCoreApplication::removeTranslator(&translator);
    QStringList parts = english.split(QRegularExpression(QStringLiteral(": |\n")));
    QCOMPARE(parts.takeFirst(), QStringLiteral("Quillstead"));
    QCOMPARE(parts.size(), 3);
    for (const QString& part : parts)
        QVERIFY2(!translated.contains(part), qPrintable(translated));
}

QTEST_MAIN(TrayTest)
#include "tst_tray.moc"
