// SPDX-License-Identifier: GPL-3.0-or-later

#include "HelperProcess.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Checks that a settings file has one running tool: the first start takes a lock and listens on a
// socket, and a later start hands over its tokens or reports that nobody answered. Tests that need
// an answer run the later start on a second thread while this one handles events; the busy case
// blocks this thread instead. Left-over files come from a forked child that kills itself. The
// checks of where the lock goes run this program again as an ordinary user and read the outcomes
// it prints.
Q_DECLARE_METATYPE(SingleInstance::Tokens)

namespace {

// A later start, on a thread of its own so that this thread's event loop can answer it.
SingleInstance::Outcome startElsewhere(const QString& settings,
                                       const SingleInstance::Tokens& tokens, int timeoutMs)
{
    SingleInstance::Outcome outcome{};
    // The later SingleInstance is built inside the thread, so that it belongs to the thread that
    // uses it. The lambda refers to this function's locals, which is why the function doesn't
    // return before the thread has ended.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        SingleInstance later(settings);
        outcome = later.start(tokens, timeoutMs);
    }));
    thread->start();
    // wait() returns false after 10 ms while the thread still runs, and the events handled in
    // between let the running tool accept and answer. Once it returns true, the outcome has been
    // written.
    while (!thread->wait(10))
        QCoreApplication::processEvents();
    return outcome;
}

QStringList runtimeFiles()
{
    // Sockets are not regular files to QDir; without QDir::System the tool's socket would be
    // missing from the list.
    return QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).entryList(QDir::Files | QDir::System);
}

const char* nameOf(SingleInstance::Outcome outcome)
{
    // There is no default case, so a compiler can warn when an outcome is added without a name
    // here. The "?" is for a value outside the enumeration.
    switch (outcome) {
    case SingleInstance::Outcome::First:
        return "First";
    case SingleInstance::Outcome::Forwarded:
        return "Forwarded";
    case SingleInstance::Outcome::NoAnswer:
        return "NoAnswer";
    case SingleInstance::Outcome::NoLock:
        return "NoLock";
    }
    return "?";
}

// The child of lockPlaces, run as an ordinary user: a start for one path, then one for another
// path of the same file while the first holds on. Prints both outcomes and the lock's path.
int startAsChild(const char* settings, const char* sameFile)
{
    SingleInstance first(QFile::decodeName(settings));
    const SingleInstance::Outcome outcome = first.start({});
    SingleInstance second(QFile::decodeName(sameFile));
    // The first object still holds its lock but doesn't listen, so a second start on the same lock
    // gives NoAnswer at once with a timeout of 0. If the two paths led to different locks, it
    // would give First.
    const SingleInstance::Outcome again = second.start({}, 0);
    std::printf("%s %s %s\n", nameOf(outcome), nameOf(again),
                QFile::encodeName(first.lockPath()).constData());
    return 0;
}

// Sets the mode with chmod() because the mode of a newly made folder is narrowed by the umask. The
// owner's number serves as the group too. Parents made on the way keep the caller as their owner.
bool makeFolder(const QString& path, uid_t owner, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return QDir().mkpath(path) && ::chown(name.constData(), owner, owner) == 0 &&
           ::chmod(name.constData(), mode) == 0;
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
    void lockPlaces_data();
    void lockPlaces();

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
    // Runs before every test and every data row. The old folders go when the pointers are
    // replaced, so no lock or socket file is carried over.
    m_dir = std::make_unique<QTemporaryDir>();
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid() && m_runtime->isValid());
    // The runtime folder has to be private to its owner to be used: the lockPlaces row with a
    // folder open to all expects the cache folder instead.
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
    // The blanks in this token show that it arrives whole and is not split at spaces on its way.
    QTest::newRow("Wayland") << QByteArray() << QByteArray("a1b2c3 with spaces");
}

void SingleInstanceTest::laterStartHandsOverItsTokens()
{
    QFETCH(QByteArray, startupId);
    QFETCH(QByteArray, activationToken);
    // The spy keeps the signal's argument in a QVariant, from which the test later takes the
    // Tokens back.
    qRegisterMetaType<SingleInstance::Tokens>();
    SingleInstance running(settings());
    QCOMPARE(running.start({}), SingleInstance::Outcome::First);
    // The spy is set up before listen(), so that no request can arrive uncounted.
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
    // The later start begins before there is a listener and has to keep trying. The timer fires in
    // the event loop that startElsewhere() runs, 300 ms into a wait of up to 5000.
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
    // The lock file and the socket file.
    QCOMPARE(before.size(), 2);
    const QDateTime lockTime = QFileInfo(running.lockPath()).lastModified();

    QElapsedTimer clock;
    clock.start();
    SingleInstance later(settings());
    // Called on this thread on purpose: while it waits, the running tool's events are not handled,
    // just as in a long check. The socket exists, but nobody answers.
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
        // SIGKILL ends the child before a destructor can remove the two files, and it keeps the
        // forked copy from going on with the test run.
        raise(SIGKILL);
    }
    int status = 0;
    // Waits until the child is really gone, since a lock whose owner still lives must not be taken
    // over.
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
    // Same file name, another folder: the lock must depend on the whole path. The folder "other"
    // does not exist, and the start has to work without it.
    SingleInstance other(settings(QStringLiteral("other/Quillstead.ini")));
    QCOMPARE(other.start({}), SingleInstance::Outcome::First);
    QVERIFY(first.lockPath() != other.lockPath());
}

void SingleInstanceTest::lockEndsWithTheTool()
{
    auto running = std::make_unique<SingleInstance>(settings());
    QCOMPARE(running->start({}), SingleInstance::Outcome::First);
    running->listen();
    // Destroying the object removes both files, in contrast to the killed tool above, so the next
    // start finds nothing to take over.
    running.reset();
    QVERIFY(runtimeFiles().isEmpty());
    SingleInstance next(settings());
    QCOMPARE(next.start({}), SingleInstance::Outcome::First);
}

void SingleInstanceTest::lockPlaces_data()
{
    // Paths inside the test's folder; an empty runtime or cache folder leaves its variable unset.
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<QString>("cache");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("sameFile");
    QTest::addColumn<QString>("lockFolder"); // empty: no lock can be made
    const QString settings = QStringLiteral("home/config/Quillstead.ini");
    // For these rows both starts use one path; what varies is the folders on offer. The runtime
    // folder comes first if it is the user's own and private, then the "quillstead" folder in the
    // cache.
    const auto row = [&](const char* name, const char* runtime, const char* cache,
                         const QString& lockFolder) {
        QTest::newRow(name) << QString::fromLatin1(runtime) << QString::fromLatin1(cache)
                            << settings << settings << lockFolder;
    };
    row("runtime folder of the user's", "home/runtime", "home/cache", "home/runtime");
    // As on the machine of the report: its runtime folder in /tmp taken by another user.
    row("runtime unset", "", "", "home/.cache/quillstead");
    row("runtime of another user", "other", "home/cache", "home/cache/quillstead");
    row("runtime open to all", "home/open", "home/cache", "home/cache/quillstead");
    row("runtime gone with its session", "home/gone", "home/cache", "home/cache/quillstead");
    // The folder "locked" belongs to root, so the user can't create a cache in it. With no runtime
    // folder either, the start must report NoLock. The next row ends the same way because root
    // owns the "quillstead" folder.
    row("cache home not creatable", "", "locked/cache", "");
    row("cache folder of another user", "", "home/taken", "");
    // Two spellings of one file. The runtime folder is good in these rows, so what they test is
    // whether both spellings lead to the same lock.
    const auto linked = [](const char* name, const char* settings, const char* sameFile) {
        QTest::newRow(name) << QStringLiteral("home/runtime") << QString()
                            << QString::fromLatin1(settings) << QString::fromLatin1(sameFile)
                            << QStringLiteral("home/runtime");
    };
    linked("settings folder through a link", "home/configlink/Quillstead.ini",
           "home/config/Quillstead.ini");
    linked("settings file a link", "home/config/Linked.ini", "home/kept/real.ini");
    // Neither the file nor its folder "new" exists, so the link has to be followed in the part of
    // the path that does.
    linked("settings folder not made yet, through a link", "home/configlink/new/Quillstead.ini",
           "home/config/new/Quillstead.ini");
}

// Where the lock goes, as an ordinary user whose folders another user may have taken, and that
// every path of one file finds the one lock. The superuser passes every check of ownership, so
// the start runs in a child dropped to nobody, with root as the other user.
void SingleInstanceTest::lockPlaces()
{
    QFETCH(QString, runtime);
    QFETCH(QString, cache);
    QFETCH(QString, settings);
    QFETCH(QString, sameFile);
    QFETCH(QString, lockFolder);
    // The rows act as an ordinary user and as another one, which only root can do.
    QVERIFY2(::geteuid() == 0, "the tests run as root, to drop to other users");
    const passwd* nobody = ::getpwnam("nobody");
    QVERIFY(nobody);
    // Copied at once, because getpwnam() returns a pointer to static storage that a later call may
    // overwrite.
    const uid_t user = nobody->pw_uid;
    const auto at = [this](const QString& path) { return m_dir->filePath(path); };

    // QTemporaryDir makes its folder for the owner alone, here root. The child runs as nobody and
    // could not reach anything below it otherwise.
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    QVERIFY(makeFolder(at("home"), user, 0755));
    QVERIFY(makeFolder(at("home/runtime"), user, 0700));
    QVERIFY(makeFolder(at("home/open"), user, 0777));
    QVERIFY(makeFolder(at("home/config"), user, 0755));
    QVERIFY(makeFolder(at("home/kept"), user, 0755));
    QVERIFY(makeFolder(at("home/taken/quillstead"), 0, 0700));
    QVERIFY(makeFolder(at("other"), 0, 0700));
    QVERIFY(makeFolder(at("locked"), 0, 0755));
    QVERIFY(makeFolder(at("tmp"), 0, 01777));
    // This is the place Qt falls back to without XDG_RUNTIME_DIR: runtime- and the user's name in
    // the temporary folder. Root holds it here, so asking Qt for a runtime folder would print a
    // warning, which the check of standard error would catch.
    QVERIFY(makeFolder(at("tmp/runtime-nobody"), 0, 0700));
    QVERIFY(QFile::link(at("home/config"), at("home/configlink")));
    QVERIFY(QFile::link(at("home/kept/real.ini"), at("home/config/Linked.ini")));
    // The target of Linked.ini must exist for the link to resolve to a real file. The files stay
    // empty, since the child reads no settings.
    for (const char* file : {"home/config/Quillstead.ini", "home/kept/real.ini"}) {
        QFile ini(at(QString::fromLatin1(file)));
        QVERIFY(ini.open(QIODevice::WriteOnly));
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables are removed first so that an empty column means unset, whatever the
    // environment of the test run holds.
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), at("home"));
    environment.insert(QStringLiteral("TMPDIR"), at("tmp"));
    if (!runtime.isEmpty())
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), at(runtime));
    if (!cache.isEmpty())
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), at(cache));
    QProcess child;
    endWithTest(child);
    child.setProcessEnvironment(environment);
    // Changes user and group and drops the extra groups before the program starts, so that none of
    // root's rights are left in the child. The "--" ends the options of setpriv itself.
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=%1").arg(user), QStringLiteral("--regid=%1").arg(user),
                 QStringLiteral("--clear-groups"), QStringLiteral("--"),
                 QCoreApplication::applicationFilePath(), QStringLiteral("--start-as-child"),
                 at(settings), at(sameFile)});
    QVERIFY2(child.waitForFinished(30000), qPrintable(child.errorString()));
    QCOMPARE(child.exitCode(), 0);
    // Nothing said: Qt's own look for a runtime folder would warn here.
    QCOMPARE(child.readAllStandardError(), QByteArray());

    const QStringList result = QString::fromLocal8Bit(child.readAllStandardOutput())
                                   .trimmed()
                                   .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Without a lock the child prints an empty path, which the split skips, so two words are left
    // instead of three.
    if (lockFolder.isEmpty()) {
        QCOMPARE(result, QStringList({QStringLiteral("NoLock"), QStringLiteral("NoLock")}));
    } else {
        QCOMPARE(result.size(), 3);
        // NoAnswer from the second start is the proof that both paths share one lock.
        QCOMPARE(result.mid(0, 2),
                 QStringList({QStringLiteral("First"), QStringLiteral("NoAnswer")}));
        QCOMPARE(QFileInfo(result[2]).path(), at(lockFolder));
        // lstat() looks at the folder itself and not at the target of a link. The mask 07777 takes
        // in the special bits, so the mode must be exactly 0700.
        struct stat status = {};
        QCOMPARE(::lstat(QFile::encodeName(at(lockFolder)).constData(), &status), 0);
        QCOMPARE(status.st_uid, user);
        QCOMPARE(status.st_mode & 07777, mode_t(0700));
    }
    // The folders that are not private stay as they were.
    const auto entries = [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot);
    };
    // A tool that tried a folder first and judged it later would leave a file in one of these.
    for (const char* folder : {"home/open", "other", "tmp/runtime-nobody", "home/taken/quillstead"})
        QCOMPARE(entries(at(QString::fromLatin1(folder))), QStringList());
    QCOMPARE(entries(at("tmp")), QStringList{QStringLiteral("runtime-nobody")});
    // A runtime folder that has vanished must not be made anew by the tool; it has to go on to the
    // cache folder.
    QVERIFY(!QFileInfo::exists(at("home/gone")));
    QVERIFY(!QFileInfo::exists(at("locked/cache")));
}

int main(int argc, char* argv[])
{
    // Made before the branch because the child needs an application object as well, and
    // startAsChild() makes none of its own.
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--start-as-child") == 0)
        return startAsChild(argv[2], argv[3]);
    SingleInstanceTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_singleinstance.moc"
