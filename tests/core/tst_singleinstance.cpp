#include "platform/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

Q_DECLARE_METATYPE(SingleInstance::Tokens)

namespace {

// A later start, on a thread of its own so that this thread's event loop can answer it.
SingleInstance::Outcome startElsewhere(const QString& settings,
                                       const SingleInstance::Tokens& tokens, int timeoutMs)
{
    SingleInstance::Outcome outcome{};
    std::unique_ptr<QThread> thread(QThread::create([&] {
        SingleInstance later(settings);
        outcome = later.start(tokens, timeoutMs);
    }));
    thread->start();
    while (!thread->wait(10))
        QCoreApplication::processEvents();
    return outcome;
}

QStringList runtimeFiles()
{
    return QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).entryList(QDir::Files | QDir::System);
}

} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void laterStartHandsOverItsTokens_data();
    void laterStartHandsOverItsTokens();
    void laterStartWaitsUntilTheToolListens();
    void busyToolGetsNoAnswerAndNothingIsTouched();
    void lockOfAKilledToolIsTakenOver();
    void eachSettingsFileHasItsOwnTool();
    void lockEndsWithTheTool();

private:
    QString settings(const QString& name = QStringLiteral("Quillstead.ini")) const
    {
        return m_dir->filePath(name);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_runtime;
};

void SingleInstanceTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid() && m_runtime->isValid());
    QFile::setPermissions(m_runtime->path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
}

void SingleInstanceTest::laterStartHandsOverItsTokens_data()
{
    QTest::addColumn<QByteArray>("startupId");
    QTest::addColumn<QByteArray>("activationToken");
    QTest::newRow("none") << QByteArray() << QByteArray();
    QTest::newRow("X11") << QByteArray("launcher-1234-host-quillstead-0_TIME87654321")
                         << QByteArray();
    QTest::newRow("Wayland") << QByteArray() << QByteArray("a1b2c3 with spaces");
}

void SingleInstanceTest::laterStartHandsOverItsTokens()
{
    QFETCH(QByteArray, startupId);
    QFETCH(QByteArray, activationToken);
    qRegisterMetaType<SingleInstance::Tokens>();
    SingleInstance running(settings());
    QCOMPARE(running.start({}), SingleInstance::Outcome::First);
    QSignalSpy requests(&running, &SingleInstance::activationRequested);
    running.listen();

    QCOMPARE(startElsewhere(settings(), {startupId, activationToken}, 5000),
             SingleInstance::Outcome::Forwarded);
    QCOMPARE(requests.size(), 1);
    const auto tokens = requests.at(0).at(0).value<SingleInstance::Tokens>();
    QCOMPARE(tokens.startupId, startupId);
    QCOMPARE(tokens.activationToken, activationToken);
}

// A start while the tool still builds its window, before it listens, is answered once it does.
void SingleInstanceTest::laterStartWaitsUntilTheToolListens()
{
    SingleInstance running(settings());
    QCOMPARE(running.start({}), SingleInstance::Outcome::First);
    QSignalSpy requests(&running, &SingleInstance::activationRequested);
    QTimer::singleShot(300, &running, &SingleInstance::listen);
    QCOMPARE(startElsewhere(settings(), {}, 5000), SingleInstance::Outcome::Forwarded);
    QCOMPARE(requests.size(), 1);
}

// A tool inside a long check runs no event loop: the later start gives up after its timeout and
// leaves every file as it was.
void SingleInstanceTest::busyToolGetsNoAnswerAndNothingIsTouched()
{
    SingleInstance running(settings());
    QCOMPARE(running.start({}), SingleInstance::Outcome::First);
    running.listen();
    const QStringList before = runtimeFiles();
    QCOMPARE(before.size(), 2);
    const QDateTime lockTime = QFileInfo(running.lockPath()).lastModified();

    QElapsedTimer clock;
    clock.start();
    SingleInstance later(settings());
    QCOMPARE(later.start({"id", "token"}, 500), SingleInstance::Outcome::NoAnswer);
    QVERIFY2(clock.elapsed() >= 500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(runtimeFiles(), before);
    QCOMPARE(QFileInfo(running.lockPath()).lastModified(), lockTime);
    QVERIFY(!QFileInfo::exists(settings()));
}

// A killed tool leaves its lock and its socket file behind; the next start takes both over and
// is then found by the start after it.
void SingleInstanceTest::lockOfAKilledToolIsTakenOver()
{
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        SingleInstance killed(settings());
        killed.start({});
        killed.listen();
        raise(SIGKILL);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    SingleInstance next(settings());
    QVERIFY(QFileInfo::exists(next.lockPath()));
    QVERIFY(QFileInfo::exists(next.socketPath()));

    QCOMPARE(next.start({}), SingleInstance::Outcome::First);
    next.listen();
    QCOMPARE(startElsewhere(settings(), {}, 5000), SingleInstance::Outcome::Forwarded);
}

void SingleInstanceTest::eachSettingsFileHasItsOwnTool()
{
    SingleInstance first(settings());
    QCOMPARE(first.start({}), SingleInstance::Outcome::First);
    SingleInstance other(settings(QStringLiteral("other/Quillstead.ini")));
    QCOMPARE(other.start({}), SingleInstance::Outcome::First);
    QVERIFY(first.lockPath() != other.lockPath());
}

void SingleInstanceTest::lockEndsWithTheTool()
{
    auto running = std::make_unique<SingleInstance>(settings());
    QCOMPARE(running->start({}), SingleInstance::Outcome::First);
    running->listen();
    running.reset();
    QVERIFY(runtimeFiles().isEmpty());
    SingleInstance next(settings());
    QCOMPARE(next.start({}), SingleInstance::Outcome::First);
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
