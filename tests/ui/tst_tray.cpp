#include "MainWindowFixture.h"
#include "ui/TrayIcon.h"
#include "ui/uSettings.h"

#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QSet>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {
QRgb opaque(QRgb colour)
{
    return colour | 0xFF000000u;
}

// Which of the two animation pictures the tray shows, or -1.
int shownFrame(const TrayIcon& tray)
{
    const QList<QIcon>& icons = tray.animationIcons();
    for (int frame = 0; frame < icons.size(); ++frame)
        if (tray.icon().cacheKey() == icons.at(frame).cacheKey())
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
    void animationStepsWhileModalWindowRuns();
    void trayMenuAndRestore();
    void hideKeepsWindowWithoutNotificationArea();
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

void TrayTest::animationStepsWhileModalWindowRuns()
{
    TrayIcon tray;
    QCOMPARE(tray.interval(), 150);
    QCOMPARE(tray.animationIcons().size(), 2);
    QCOMPARE(tray.animationIcons().first().cacheKey(), tray.normalIcon().cacheKey());

    // As in a check: the animation starts inside a timer's handler, which then runs a modal
    // window; the stepping must not wait for that handler to return.
    QList<int> frames;
    int firstFrame = -2;
    QTimer::singleShot(0, [&] {
        tray.setAnimated(true);
        firstFrame = shownFrame(tray);
        QDialog dialog;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const int frame = shownFrame(tray);
            if (frames.isEmpty() || frames.last() != frame)
                frames.append(frame);
            if (frames.size() >= 3)
                dialog.accept();
        });
        watch.start();
        QTimer::singleShot(5000, &dialog, &QDialog::reject);
        dialog.exec();
    });
    QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 3, 10000);
    QCOMPARE(firstFrame, 0);
    QCOMPARE(frames.mid(0, 3), (QList<int>{0, 1, 0}));

    tray.setAnimated(false);
    QVERIFY(!tray.isAnimated());
    QCOMPARE(tray.icon().cacheKey(), tray.normalIcon().cacheKey());
    QTest::qWait(400);
    QCOMPARE(tray.icon().cacheKey(), tray.normalIcon().cacheKey());
}

void TrayTest::trayMenuAndRestore()
{
    TForm1& form = *this->form();
    TrayIcon* tray = form.RxTray;
    QVERIFY(tray);
    QCOMPARE(tray->objectName(), QStringLiteral("RxTray"));
    QCOMPARE(tray->toolTip(), QStringLiteral("Quillstead"));
    QVERIFY(tray->isVisible());
    QCOMPARE(tray->contextMenu(), form.pm2);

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
    Q_EMIT tray->activated(QSystemTrayIcon::Trigger);
    QVERIFY(!form.isVisible());
    Q_EMIT tray->activated(QSystemTrayIcon::DoubleClick);
    QVERIFY(form.isVisible());

    form.setTrayAnimated(true);
    QVERIFY(tray->isAnimated());
    form.setTrayAnimated(false);
    QVERIFY(!tray->isAnimated());
}

void TrayTest::hideKeepsWindowWithoutNotificationArea()
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        QSKIP("a notification area is present");
    TForm1& form = *this->form();

    QTemporaryFile capture;
    QVERIFY(capture.open());
    std::fflush(stderr);
    const int savedStderr = ::dup(STDERR_FILENO);
    ::dup2(capture.handle(), STDERR_FILENO);
    form.mn1HideClick();
    form.mn1HideClick();
    std::fflush(stderr);
    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);

    QVERIFY(form.isVisible());
    capture.seek(0);
    const QByteArray said = capture.readAll();
    QCOMPARE(said.count("no notification area"), 1);
}

QTEST_MAIN(TrayTest)
#include "tst_tray.moc"
