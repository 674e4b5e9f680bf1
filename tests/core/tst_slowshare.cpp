#include "MonitorRig.h"
#include "SlowFolder.h"

#include "platform/ErrorReport.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

// Searches run off the user-interface thread: the thread's event loop goes on while a share is
// slow, no handler of the tool runs meanwhile, and the checks of one tick share a listing.
class SlowShareTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!SlowFolder::available())
            QSKIP("no /dev/fuse");
    }

    void searchLeavesTheLoopRunning_data();
    void searchLeavesTheLoopRunning();
    void checksOfOneTickShareAListing_data();
    void checksOfOneTickShareAListing();
};

void SlowShareTest::searchLeavesTheLoopRunning_data()
{
    QTest::addColumn<QString>("checkMode");
    QTest::newRow("the check's search") << "1";
    // The absence check of a missing name fires: the log's walk lists the share once more.
    QTest::newRow("the check and the log's walk") << "0";
}

void SlowShareTest::searchLeavesTheLoopRunning()
{
    QFETCH(QString, checkMode);
    SlowFolder share(20, 1500);
    QVERIFY(share.isMounted());
    Rig rig;
    rig.setEvent(0, share.path() + "/e0001", checkMode);

    // Inside the check but outside its searches: after the last one, the firing's pass.
    bool inCheck = false;
    const auto inSearch = [&] { return inCheck && (checkMode != "0" || rig.logLines().isEmpty()); };
    int loopTicks = 0;
    QTimer loop;
    QObject::connect(&loop, &QTimer::timeout, [&] { loopTicks += inCheck; });
    loop.start(10);
    int handled = 0;
    bool handledInCheck = false;
    rig.timers.setInterval(5, 100);
    rig.timers.setHandler(5, [&] {
        ++handled;
        handledInCheck |= inSearch();
    });
    rig.timers.setEnabled(5, true);
    bool postedInCheck = false;
    bool postedRan = false;
    QTimer::singleShot(0, [&] {
        catchAndReport([&] {
            postedRan = true;
            postedInCheck = inSearch();
        });
    });

    QElapsedTimer took;
    took.start();
    inCheck = true;
    rig.monitor.checker().FileCheck(1);
    inCheck = false;

    QVERIFY2(took.elapsed() >= 1400, "the share answered too soon for the test to say anything");
    QVERIFY(loopTicks > 0);
    QVERIFY(!handledInCheck);
    QVERIFY(!postedInCheck);
    QCOMPARE(rig.fired(), checkMode == "0");
    // What was held runs at the next pass: the timer's handler and the posted handler.
    QTRY_VERIFY(handled > 0 && postedRan);
    QCOMPARE(share.listings(), checkMode == "0" ? 2 : 1);
}

void SlowShareTest::checksOfOneTickShareAListing_data()
{
    QTest::addColumn<QList<int>>("firing");
    QTest::addColumn<bool>("fromATick");
    QTest::addColumn<int>("listings");

    QTest::newRow("ten quiet checks") << QList<int>{} << true << 1;
    // A firing's log walk shares the listing; its message pass ends the sharing.
    QTest::newRow("a firing in the middle") << QList<int>{4} << true << 2;
    QTest::newRow("two firings") << QList<int>{2, 7} << true << 3;
    QTest::newRow("checks called outside a tick") << QList<int>{} << false << 10;
}

void SlowShareTest::checksOfOneTickShareAListing()
{
    QFETCH(QList<int>, firing);
    QFETCH(bool, fromATick);
    QFETCH(int, listings);
    SlowFolder share(100, 0);
    QVERIFY(share.isMounted());
    Rig rig;
    for (int slot = 0; slot < EventTable::SlotCount; ++slot) {
        const bool fires = firing.contains(slot);
        rig.setEvent(slot, share.path() + (fires ? "/E005?" : "/*.none"), "0");
        rig.timers.setInterval(slot + 1, 0);
        rig.timers.setEnabled(slot + 1, true);
    }

    if (fromATick) {
        rig.timers.tick();
    } else {
        for (int n = 1; n <= EventTable::SlotCount; ++n)
            rig.monitor.checker().FileCheck(n);
    }

    QCOMPARE(share.listings(), listings);
    // Each firing logs the ten names of its mask, in the order of the slots.
    const QStringList lines = rig.logLines();
    QCOMPARE(lines.size(), 10 * firing.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QVERIFY2(lines[i].contains(QStringLiteral(",Event %1,e005").arg(firing[i / 10])),
                 qPrintable(lines[i]));
}

QTEST_GUILESS_MAIN(SlowShareTest)
#include "tst_slowshare.moc"
