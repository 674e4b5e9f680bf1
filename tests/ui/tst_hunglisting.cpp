// SPDX-License-Identifier: GPL-3.0-or-later

#include "EventLines.h"
#include "MainWindowFixture.h"
#include "SlowFolder.h"
#include "TestFiles.h"

#include "platform/TimerList.h"
#include "ui/widgets/CheckListBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <utility>

// A share whose listing never comes, with two absence events on it: the user unchecks and checks
// one of them again and again by its mark, and saves the other again and again, each time while
// the folder's first listing still hangs. The checks that ask for the folder meanwhile wait for
// that listing; a thread and a descriptor for each of them would stay in the share for good.
class HungListingTest : public MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void checksOfAHungFolderShareOneThread();

private:
    CheckListBox* list() const { return form()->lxEventList; }
    void clickLine(int line) const
    {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(list()->item(line)).center());
    }
    // Checks the selected line and lets its check ask for the folder, as the next tick and the
    // event loop after it would; says whether the check now waits for the folder.
    bool checkAndTick(int slot) const
    {
        QTest::keyClick(list(), Qt::Key_Space);
        form()->timerList().tick();
        const bool waiting = list()->isChecked(slot) && form()->timerList().isRunning(slot + 1);
        QCoreApplication::processEvents();
        return waiting;
    }

    std::unique_ptr<SlowFolder> m_share;
};

void HungListingTest::init()
{
    QVERIFY2(SlowFolder::available(), "FUSE is needed (fuse3 and python3-fusepy)");
    MainWindowFixture::init();
    m_share = std::make_unique<SlowFolder>(10, 0, SlowFolder::Hang::Listing);
    QVERIFY(m_share->isMounted());
    // As the start-up reading puts them.
    for (const auto& [slot, name] : {std::pair{0, "Cycled"}, {1, "Saved"}}) {
        fillRecord(form()->eventTable().record(slot),
                   EventLines{.name = QLatin1String(name),
                              .fileName = m_share->path() + QStringLiteral("/missing%1").arg(slot),
                              .checkMode = QStringLiteral("1"),
                              .period = QStringLiteral("0")});
        form()->setLineText(slot, QLatin1String(name));
    }
}

void HungListingTest::cleanup()
{
    MainWindowFixture::cleanup();
    // Killing the server ends the requests that wait in it, and with them the threads.
    m_share.reset();
}

void HungListingTest::checksOfAHungFolderShareOneThread()
{
    const int threadsBefore = threadCount();
    const int descriptorsBefore = int(descriptorTargets().size());
    TimerList& timers = form()->timerList();

    clickLine(0);
    QVERIFY(checkAndTick(0));
    clickLine(1);
    QVERIFY(checkAndTick(1));
    for (int cycle = 0; cycle < 50; ++cycle) {
        clickLine(0);
        QTest::keyClick(list(), Qt::Key_Space);
        QVERIFY(!list()->isChecked(0) && !timers.isRunning(1));
        QVERIFY(checkAndTick(0));
        if (cycle < 20) {
            // Save leaves the event unchecked, its waiting check dropped.
            clickLine(1);
            control<QAction>(QStringLiteral("mn1Save"))->trigger();
            QVERIFY(!list()->isChecked(1) && !timers.isRunning(2));
            QVERIFY(checkAndTick(1));
        }
    }

    // Every listing the tool has started has reached the share and holds its folder open there.
    FolderSearches& searches = form()->monitor().searches();
    QTRY_COMPARE(m_share->listings(), searches.listings());
    QTRY_COMPARE(descriptorsOn(m_share->path()), searches.listings());
    const int threadsAdded = threadCount() - threadsBefore;
    const int descriptorsAdded = int(descriptorTargets().size()) - descriptorsBefore;
    const QString added = QStringLiteral("%1 threads and %2 descriptors added, %3 listings started")
                              .arg(threadsAdded)
                              .arg(descriptorsAdded)
                              .arg(searches.listings());
    // The listing that hangs, and a thread of the worker that has come free.
    QVERIFY2(threadsAdded <= 2, qPrintable(added));
    QVERIFY2(descriptorsAdded <= 2, qPrintable(added));
    QVERIFY(timers.isRunning(1) && timers.isRunning(2));
}

QTEST_MAIN(HungListingTest)
#include "tst_hunglisting.moc"
