#include "MonitorRig.h"

#include "platform/ErrorReport.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <numeric>

namespace {
// Runs a nested event loop, as a modal window does, until done() holds (or a minute has passed).
void runModal(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
}

// The monitoring objects on the real event loop, every event timer counting the checks of its
// slot and the depth at which they run.
struct LoadRig : Rig
{
    std::array<int, 10> checks{};
    int depth = 0;
    int maxDepth = 0;

    LoadRig()
    {
        for (int n = 1; n <= 10; ++n) {
            timers.setHandler(n, [this, n] {
                ++checks[std::size_t(n - 1)];
                maxDepth = std::max(maxDepth, ++depth);
                const auto back = qScopeGuard([this] { --depth; });
                // Nesting without end stops the list, so that a test fails on its bounds
                // instead of the stack.
                if (depth > 20) {
                    timers.setActive(false);
                    return;
                }
                monitor.checker().FileCheck(n);
            });
        }
    }
    ~LoadRig() { timers.setActive(false); }

    void arm(int slot, qint32 interval)
    {
        timers.setInterval(slot + 1, interval);
        timers.setEnabled(slot + 1, true);
    }
    bool eachChecked(int slotCount, int times) const
    {
        return std::all_of(checks.begin(), checks.begin() + slotCount,
                           [times](int count) { return count >= times; });
    }
    QString unwritableLog() const { return path(QStringLiteral("missing/events.log")); }
};
} // namespace

// Checks nest inside the message passes of a firing and inside modal windows; under loads that
// used to nest without end, the depth stays bounded and every armed event is checked in turn.
class NestingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { setErrorPresenter(nullptr); }

    void repeatIsDroppedWhileItsReportIsOpen()
    {
        QStringList shown;
        setErrorPresenter([&](const QString& text) {
            shown.append(text);
            if (shown.size() == 1) {
                reportError(Error(QStringLiteral("Disk full")));
                reportError(Error(QStringLiteral("File access denied")));
            }
        });
        reportError(Error(QStringLiteral("Disk full")));
        reportError(Error(QStringLiteral("Disk full")));
        QCOMPARE(shown, (QStringList{"Disk full.", "File access denied.", "Disk full."}));
    }

    // A tick slower than the tick spacing: every check's message pass finds the next tick due.
    void busyEventsOverALargeFolder()
    {
        LoadRig rig;
        QVERIFY(QDir().mkpath(rig.path("entries")));
        for (int i = 0; i < 50000; ++i) {
            QFile file(rig.path(QStringLiteral("entries/f%1").arg(i, 6, 10, QLatin1Char('0'))));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        for (int slot = 0; slot < 5; ++slot)
            rig.setEvent(slot, rig.path(QStringLiteral("entries/missing%1-*").arg(slot)), "1");
        for (int slot = 5; slot < 9; ++slot)
            rig.setEvent(slot, rig.path(QStringLiteral("entries/f00000%1").arg(slot)), "0");
        rig.setEvent(9, rig.path("entries/f000009"), "0");
        for (int slot = 0; slot < 9; ++slot)
            rig.arm(slot, 0);
        rig.arm(9, 60000);

        QTRY_VERIFY_WITH_TIMEOUT(rig.eachChecked(9, 4) || !rig.timers.isActive(), 60000);
        // A tick from a pass nests in a tick, and no further.
        QVERIFY2(rig.maxDepth <= 2, qPrintable(QString::number(rig.maxDepth)));
        QVERIFY(rig.eachChecked(9, 4));
        QCOMPARE(rig.logLines().size(), std::accumulate(rig.checks.begin(), rig.checks.end(), 0));
    }

    // A fault at every tick opens one error box; checks go on behind it, the other event's too.
    void failingLogBesideAnArmedEvent()
    {
        LoadRig rig;
        rig.view.log = rig.unwritableLog();
        rig.setEvent(0, rig.path("export/daily.dat"), "1");
        rig.setEvent(1, rig.path("never.dat"), "0");
        rig.arm(0, 0);
        rig.arm(1, 300);

        int open = 0, maxOpen = 0, shown = 0;
        setErrorPresenter([&](const QString& text) {
            QCOMPARE(text, QStringLiteral("Invalid filename."));
            ++shown;
            maxOpen = std::max(maxOpen, ++open);
            runModal([&] { return maxOpen > 1 || (rig.checks[0] >= 10 && rig.checks[1] >= 3); });
            --open;
            rig.timers.setActive(false);
        });
        QTRY_VERIFY_WITH_TIMEOUT(shown > 0 && open == 0, 60000);
        QCOMPARE(maxOpen, 1);
        QCOMPARE(shown, 1);
        QVERIFY(rig.checks[0] >= 10);
        QVERIFY(rig.checks[1] >= 3);
    }

    // With the notification window open and an error box over it, other events are checked and a
    // firing still adds its line to the open window.
    void checksGoOnBehindTheNotificationAndAnErrorBox()
    {
        LoadRig rig;
        rig.setEvent(0, rig.path("export/daily.dat"), "1");
        rig.table.record(0).setLine(Field::MessageBox, QStringLiteral("1"));
        rig.setEvent(1, rig.path("never.dat"), "0");
        rig.arm(0, 0);
        rig.arm(1, 300);

        bool windowOpen = false, boxOpen = false, boxClosed = false;
        int linesBehindTheBox = 0, secondBoxes = 0;
        rig.view.onMessageShow = [&](int) {
            if (boxOpen)
                ++linesBehindTheBox;
            if (windowOpen || boxClosed)
                return;
            windowOpen = true;
            rig.view.log = rig.unwritableLog();
            runModal([&] { return boxClosed; });
            windowOpen = false;
        };
        setErrorPresenter([&](const QString&) {
            if (!windowOpen || boxOpen) {
                ++secondBoxes;
                return;
            }
            boxOpen = true;
            const int minuteChecks = rig.checks[1];
            runModal([&] { return rig.checks[1] >= minuteChecks + 3; });
            rig.view.log = rig.logPath();
            runModal([&] { return linesBehindTheBox >= 2; });
            boxOpen = false;
            boxClosed = true;
            rig.timers.setActive(false);
        });
        QTRY_VERIFY_WITH_TIMEOUT(boxClosed && !windowOpen, 60000);
        QCOMPARE(secondBoxes, 0);
        QVERIFY(linesBehindTheBox >= 2);
        QVERIFY2(rig.maxDepth <= 3, qPrintable(QString::number(rig.maxDepth)));
    }
};

QTEST_GUILESS_MAIN(NestingTest)
#include "tst_nesting.moc"
