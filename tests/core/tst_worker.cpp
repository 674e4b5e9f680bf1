// SPDX-License-Identifier: GPL-3.0-or-later

#include "SlowFolder.h"
#include "Tasks.h"
#include "TestFiles.h"

#include "monitor/FolderSearches.h"
#include "platform/Task.h"
#include "platform/UniqueFd.h"
#include "platform/Worker.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Holds a job until the test lets it go.
class Gate
{
public:
    void wait()
    {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // Whether a job waits at the gate.
    bool reached()
    {
        const std::lock_guard lock(m_mutex);
        return m_waiting > 0;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_waiting = 0;
};

// What a job gives: a descriptor of its own, and a count of its destruction.
struct Probe
{
    UniqueFd fd;
    std::shared_ptr<std::atomic<int>> destroyed;

    Probe(UniqueFd file, std::shared_ptr<std::atomic<int>> count)
        : fd(std::move(file))
        , destroyed(std::move(count))
    {
    }
    Probe(Probe&&) noexcept = default;
    Probe& operator=(Probe&&) noexcept = default;
    ~Probe()
    {
        if (destroyed)
            ++*destroyed;
    }
};

int openDescriptors()
{
    return int(descriptorTargets().size());
}

// A coroutine's frame as the tests see it: whether it went on after its wait, and when it went.
struct Frame
{
    bool wentOn = false;
    bool ended = false;
    bool threw = false;
    int value = -1;
};

struct FrameEnd
{
    Frame& frame;
    ~FrameEnd() { frame.ended = true; }
};

// Awaits the step; first, when given one, another wait, so that the step may be dropped unawaited.
template <typename Step>
Task<> awaitProbe(Step step, Frame& frame, Wake* first = nullptr)
{
    const FrameEnd end{frame};
    if (first)
        co_await *first;
    try {
        const Probe probe = co_await step;
        frame.value = probe.fd.get();
    } catch (const std::runtime_error&) {
        frame.threw = true;
    }
    frame.wentOn = true;
}

// The searches of a slow share's folder, each on its own worker.
struct ShareSearches
{
    explicit ShareSearches(int delayMs, SlowFolder::Hang hang = SlowFolder::Hang::Nothing)
        : share(40, delayMs, hang)
    {
        QVERIFY(share.isMounted());
    }
    FolderSearches::Search ask(const QString& pattern)
    {
        return searches.anyEntryMatches(share.path() + u'/' + pattern);
    }

    SlowFolder share;
    Worker worker;
    FolderSearches searches{worker};
};

Task<> awaitSearch(FolderSearches::Search search, Frame& frame)
{
    const FrameEnd end{frame};
    frame.value = (co_await search).matched;
    frame.wentOn = true;
}

} // namespace

// The asynchronous core: what becomes of a step's result, of what the result holds and of the
// coroutine that waits, for each way a step can end, on a worker, in a lane and in a folder's
// search; the order of a lane; and the threads a step that never returns may cost.
class WorkerTest : public QObject
{
    Q_OBJECT

private slots:
    void jobs_data();
    void jobs();
    void laneKeepsTheOrderAskedFor();
    void searches_data();
    void searches();
    void aFolderIsListedOnceAtATime();
    void hungStepsCostOneThreadEach();
    void exitFinishesTheKeptJobsOnly();
};

enum class Fate
{
    EndsNormally,
    Throws,
    // The coroutine is ended while it waits for the running job.
    DestroyedWhileWaiting,
    // Its turn has not come when the coroutine ends.
    AbandonedBeforeStart,
    // The step is made and dropped unawaited while its job runs.
    AbandonedWhileRunning,
    // The job has ended and its result is on its way when the coroutine ends.
    DroppedOnItsWay,
};
Q_DECLARE_METATYPE(Fate)

void WorkerTest::jobs_data()
{
    QTest::addColumn<bool>("inLane");
    QTest::addColumn<Fate>("fate");
    for (const bool inLane : {false, true}) {
        const char* where = inLane ? "lane" : "worker";
        QTest::addRow("%s: ends normally", where) << inLane << Fate::EndsNormally;
        QTest::addRow("%s: throws", where) << inLane << Fate::Throws;
        QTest::addRow("%s: destroyed while waiting", where)
            << inLane << Fate::DestroyedWhileWaiting;
        QTest::addRow("%s: abandoned while running", where)
            << inLane << Fate::AbandonedWhileRunning;
        QTest::addRow("%s: dropped with its result on the way", where)
            << inLane << Fate::DroppedOnItsWay;
    }
    // A worker's job starts at once on a thread of its own: only a lane's job waits its turn.
    QTest::addRow("lane: abandoned before start") << true << Fate::AbandonedBeforeStart;
}

// Every job's result holds a descriptor: it reaches the coroutine and goes with it, or it is
// closed once the job has ended; either way it is destroyed exactly once, and a coroutine that
// has been ended is never resumed.
void WorkerTest::jobs()
{
    QFETCH(bool, inLane);
    QFETCH(Fate, fate);
    const int descriptorsBefore = openDescriptors();
    Worker worker;
    Lane lane(worker);
    Gate before;
    Gate gate;
    std::atomic<int> ran = 0;
    std::atomic<bool> returning = false;
    auto destroyed = std::make_shared<std::atomic<int>>(0);
    const auto job = [&, destroyed] {
        ++ran;
        UniqueFd fd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        gate.wait();
        if (fate == Fate::Throws)
            throw std::runtime_error("failed");
        returning = true;
        return Probe(std::move(fd), destroyed);
    };
    // A job ahead in the lane keeps the row's from starting until the test lets it go.
    auto ahead = lane.run([&] { before.wait(); });
    Frame frame;
    Wake never;
    Task<> task = awaitProbe(inLane ? lane.run(job) : worker.run(job), frame,
                             fate == Fate::AbandonedWhileRunning ? &never : nullptr);
    QVERIFY(!task.done());

    QTRY_VERIFY(before.reached());
    if (fate == Fate::AbandonedBeforeStart)
        task.reset();
    before.open();
    if (fate != Fate::AbandonedBeforeStart)
        QTRY_VERIFY(gate.reached());
    if (fate == Fate::DestroyedWhileWaiting || fate == Fate::AbandonedWhileRunning)
        task.reset();
    gate.open();
    if (fate == Fate::DroppedOnItsWay) {
        // Without the event loop, which would bring the result in.
        const QDeadlineTimer deadline(20000);
        while (!returning && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        QVERIFY(returning);
        task.reset();
    }

    if (fate == Fate::EndsNormally || fate == Fate::Throws) {
        finish(std::move(task));
        QVERIFY(frame.wentOn);
        QCOMPARE(frame.threw, fate == Fate::Throws);
        QCOMPARE(frame.value >= 0, fate == Fate::EndsNormally);
    } else {
        QVERIFY(frame.ended);
    }
    const int expectedRuns = fate == Fate::AbandonedBeforeStart ? 0 : 1;
    const int expectedProbes = fate == Fate::Throws || fate == Fate::AbandonedBeforeStart ? 0 : 1;
    QTRY_COMPARE(destroyed->load(), expectedProbes);
    QTRY_COMPARE(openDescriptors(), descriptorsBefore);
    // Nothing of the row's steps is left for the event loop to bring: no resumption of an ended
    // frame, no second destruction.
    QTest::qWait(20);
    QCOMPARE(frame.wentOn, fate == Fate::EndsNormally || fate == Fate::Throws);
    QCOMPARE(destroyed->load(), expectedProbes);
    QCOMPARE(ran.load(), expectedRuns);
}

// A job asked for from the coroutine that a lane's job has just resumed comes after the jobs
// asked for before it.
void WorkerTest::laneKeepsTheOrderAskedFor()
{
    Worker worker;
    Lane lane(worker);
    std::mutex mutex;
    QStringList order;
    const auto job = [&](const QString& name) {
        return [&, name] {
            const std::lock_guard lock(mutex);
            order << name;
        };
    };
    Gate gate;
    const auto first = [&]() -> Task<> {
        auto a = lane.run([&] {
            gate.wait();
            job(QStringLiteral("A"))();
        });
        co_await a;
        auto c = lane.run(job(QStringLiteral("C")));
        co_await c;
    };
    const auto second = [&]() -> Task<> {
        auto b = lane.run(job(QStringLiteral("B")));
        co_await b;
    };
    Task<> one = first();
    QTRY_VERIFY(gate.reached());
    Task<> two = second();
    gate.open();
    finish(std::move(one));
    finish(std::move(two));
    QCOMPARE(order, QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
}

void WorkerTest::searches_data()
{
    QTest::addColumn<Fate>("fate");
    QTest::newRow("ends normally") << Fate::EndsNormally;
    QTest::newRow("destroyed while waiting") << Fate::DestroyedWhileWaiting;
    QTest::newRow("abandoned before start") << Fate::AbandonedBeforeStart;
}

// A search's listing holds the folder's descriptor while it runs, whether or not anyone still
// waits; a search dropped before its listing began starts none.
void WorkerTest::searches()
{
    QFETCH(Fate, fate);
    ShareSearches rig(400);
    const SlowFolder& share = rig.share;
    Frame frame;
    Task<> task = awaitSearch(rig.ask(QStringLiteral("e0001")), frame);
    if (fate == Fate::AbandonedBeforeStart)
        task.reset();
    if (fate == Fate::DestroyedWhileWaiting) {
        QTRY_COMPARE(share.listings(), 1);
        QTRY_COMPARE(descriptorsOn(share.path()), 1);
        task.reset();
    }
    if (fate == Fate::EndsNormally) {
        finish(std::move(task));
        QVERIFY(frame.wentOn);
        QCOMPARE(frame.value, 1);
    } else {
        QVERIFY(frame.ended);
        QVERIFY(!frame.wentOn);
    }
    QTest::qWait(0);
    QCOMPARE(rig.searches.listings(), fate == Fate::AbandonedBeforeStart ? 0 : 1);
    QTRY_COMPARE(descriptorsOn(share.path()), 0);
    QCOMPARE(share.listings(), rig.searches.listings());
}

// Searches asked for while the folder's listing runs wait for its end and share the next one,
// whose answer is then as fresh as they are.
void WorkerTest::aFolderIsListedOnceAtATime()
{
    ShareSearches rig(600);
    const SlowFolder& share = rig.share;
    Frame first;
    Task<> one = awaitSearch(rig.ask(QStringLiteral("e0001")), first);
    QTRY_COMPARE(share.listings(), 1);
    std::vector<Frame> later(5);
    std::vector<Task<>> tasks;
    for (Frame& frame : later) {
        tasks.push_back(awaitSearch(rig.ask(QStringLiteral("e000*")), frame));
        QTest::qWait(20);
    }
    QCOMPARE(share.listings(), 1);
    finish(std::move(one));
    QVERIFY(first.wentOn);
    QTRY_COMPARE(share.listings(), 2);
    for (Task<>& task : tasks)
        finish(std::move(task));
    QCOMPARE(share.listings(), 2);
    for (const Frame& frame : later)
        QCOMPARE(frame.value, 1);
}

// However often they are asked for, a folder that never answers and a lane whose job never
// returns cost one thread each.
void WorkerTest::hungStepsCostOneThreadEach()
{
    ShareSearches rig(0, SlowFolder::Hang::Listing);
    const SlowFolder& share = rig.share;
    Lane lane(rig.worker);
    Gate gate;
    const int threadsBefore = threadCount();
    std::vector<Task<>> tasks;
    std::vector<Frame> frames(200);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (i % 2 == 0)
            tasks.push_back(awaitSearch(rig.ask(QStringLiteral("e0001")), frames[i]));
        else
            tasks.push_back(awaitProbe(lane.run([&] {
                gate.wait();
                return Probe(UniqueFd(), nullptr);
            }),
                                       frames[i]));
        // Each asked for at a tick of its own, as the checks of successive periods are.
        QTest::qWait(0);
        if (i % 20 == 0)
            tasks.clear();
    }
    QTRY_VERIFY(share.hangs() >= 1 || share.listings() >= 1);
    QTRY_VERIFY(gate.reached());
    QTest::qWait(50);
    QCOMPARE(threadCount(), threadsBefore + 2);
    QCOMPARE(share.listings(), 1);
    gate.open();
    tasks.clear();
}

// At the end, the jobs of a finishing lane that are still awaited run to their end even as their
// awaiters go; nothing else starts.
void WorkerTest::exitFinishesTheKeptJobsOnly()
{
    Worker worker;
    Lane log(worker, Lane::AtExit::Finish);
    Lane other(worker);
    Gate gate;
    std::atomic<int> written = 0;
    std::atomic<int> others = 0;
    std::vector<Task<>> tasks;
    std::vector<Frame> frames(4);
    tasks.push_back(awaitProbe(log.run([&] {
        gate.wait();
        ++written;
        return Probe(UniqueFd(), nullptr);
    }),
                               frames[0]));
    QTRY_VERIFY(gate.reached());
    tasks.push_back(awaitProbe(log.run([&] {
        ++written;
        return Probe(UniqueFd(), nullptr);
    }),
                               frames[1]));
    // Dropped before the end began: not the end's to finish.
    Task<> dropped = awaitProbe(log.run([&] {
        ++written;
        return Probe(UniqueFd(), nullptr);
    }),
                                frames[2]);
    dropped.reset();
    tasks.push_back(awaitProbe(other.run([&] {
        gate.wait();
        ++others;
        return Probe(UniqueFd(), nullptr);
    }),
                               frames[3]));
    worker.beginEnding();
    tasks.clear();
    gate.open();
    QVERIFY(Worker::finishKeptJobs(std::chrono::seconds(20), std::chrono::milliseconds(0)));
    QCOMPARE(written.load(), 2);
    QVERIFY(!Worker::stopRequested());
}

QTEST_GUILESS_MAIN(WorkerTest)
#include "tst_worker.moc"
