// SPDX-License-Identifier: GPL-3.0-or-later

#include "Tasks.h"
#include "TestFiles.h"

#include "platform/Command.h"
#include "platform/Error.h"
#include "platform/RawText.h"
#include "platform/Worker.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int StartTimeout = 10000;

// Our children that have ended and wait to be collected.
QList<int> zombieChildren()
{
    QList<int> zombies;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")});
    for (const QString& pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[0] == "Z" && fields[1].toInt() == ::getpid())
            zombies.append(pid.toInt());
    }
    return zombies;
}
} // namespace

class CommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void runsProgramWithQuotedArguments();
    void shellSyntaxReachesProgramAsText_data();
    void shellSyntaxReachesProgramAsText();
    void programThatCannotStartIsIgnored_data();
    void programThatCannotStartIsIgnored();
    void doesNotWaitForTheProgram();
    void holdsNoDescriptorOfTheTool();
    void leavesNoZombie();
    void aDroppedStartIsStillCollected();
    void runningCommandsTakeNoThreads();
    void wordsArriveAsTheirBytes();
    void commandLineRunsThePickedFile_data();
    void commandLineRunsThePickedFile();
    void commandLineRefusesWhatNoLineNames_data();
    void commandLineRefusesWhatNoLineNames();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    bool start(const QString& commandLine) { return finish(m_commands->start(commandLine)); }

    std::unique_ptr<QTemporaryDir> m_dir;
    Worker m_worker;
    std::unique_ptr<Commands> m_commands;
};

void CommandTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_commands = std::make_unique<Commands>(m_worker);
}

// Each test's commands are collected before its Commands goes: a child it no longer watches
// would stay a zombie and count against a later test.
void CommandTest::cleanup()
{
    QTRY_COMPARE_WITH_TIMEOUT(m_commands->running(), 0, StartTimeout);
}

// The program is found on PATH; double quotes keep a word with spaces together.
void CommandTest::runsProgramWithQuotedArguments()
{
    const QString spaced = path(QStringLiteral("with two spaces"));
    const QString plain = path(QStringLiteral("plain"));
    QVERIFY(start(QStringLiteral("touch \"%1\" %2").arg(spaced, plain)));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(spaced) && QFileInfo::exists(plain), StartTimeout);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2);
}

void CommandTest::shellSyntaxReachesProgramAsText_data()
{
    // %1 is the folder. The program makes `literal` when it gets the line as text; a shell would
    // have made `shellMade` instead.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("shellMade");
    QTest::newRow("$(...)") << "touch \"%1/$(echo sub)\""
                            << "$(echo sub)"
                            << "sub";
    QTest::newRow("backquotes") << "touch \"%1/`echo bq`\""
                                << "`echo bq`"
                                << "bq";
    QTest::newRow(";") << "touch %1/first;touch %1/second"
                       << "first;touch"
                       << "first";
    QTest::newRow("$VAR") << "touch %1/$HOME"
                          << "$HOME"
                          << "";
    QTest::newRow(">") << "touch %1/made >%1/redirected"
                       << "made"
                       << "redirected";
    QTest::newRow("&&") << "touch %1/left&&touch %1/right"
                        << "left&&touch"
                        << "left";
}

void CommandTest::shellSyntaxReachesProgramAsText()
{
    QFETCH(QString, command);
    QFETCH(QString, literal);
    QFETCH(QString, shellMade);
    QVERIFY(start(command.arg(m_dir->path())));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path(literal)), StartTimeout);
    if (!shellMade.isEmpty())
        QVERIFY(!QFileInfo::exists(path(shellMade)));
}

void CommandTest::programThatCannotStartIsIgnored_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
    QTest::newRow("empty quotes") << QStringLiteral("\"\"");
    QTest::newRow("not on PATH") << QStringLiteral("quillstead-no-such-program --flag");
    QTest::newRow("missing path") << QStringLiteral("%1/missing arg");
    QTest::newRow("folder") << QStringLiteral("%1 arg");
    QTest::newRow("not executable") << QStringLiteral("%1/data.txt arg");
}

void CommandTest::programThatCannotStartIsIgnored()
{
    QFETCH(QString, command);
    QFile data(path(QStringLiteral("data.txt")));
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.write("touch " + path(QStringLiteral("ran")).toUtf8() + "\n");
    data.close();
    if (command.contains(u"%1"))
        command = command.arg(m_dir->path());

    bool started = true;
    QVERIFY_THROWS_NO_EXCEPTION(started = start(command));
    QVERIFY(!started);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("ran"))));
}

void CommandTest::doesNotWaitForTheProgram()
{
    // The program runs until the gate opens; its output goes nowhere, so nothing waits for it
    // to close our own.
    const QString gate = path(QStringLiteral("gate"));
    QVERIFY(
        start(QStringLiteral(
                  "sh -c \"while [ ! -e '%1' ]; do sleep 0.1; done </dev/null >/dev/null 2>&1\"")
                  .arg(gate)));
    QCOMPARE(m_commands->running(), 1);
    QFile(gate).open(QIODevice::WriteOnly);
}

// Descriptors the tool holds open (a sound server's socket, an open file), even those that are
// not marked close-on-exec, stay with the tool.
void CommandTest::holdsNoDescriptorOfTheTool()
{
    const int file = ::open(QFile::encodeName(path(QStringLiteral("held"))).constData(),
                            O_WRONLY | O_CREAT, 0600);
    int sockets[2];
    QVERIFY(file >= 0);
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    QCOMPARE(::dup2(file, 50), 50);
    QCOMPARE(::dup2(sockets[0], 51), 51);

    const bool started =
        start(QStringLiteral("sh -c \"ls /proc/self/fd >%1/fds.part && mv %1/fds.part %1/fds\"")
                  .arg(m_dir->path()));
    for (const int fd : {file, sockets[0], sockets[1], 50, 51})
        ::close(fd);
    QVERIFY(started);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path(QStringLiteral("fds"))), StartTimeout);

    QFile listing(path(QStringLiteral("fds")));
    QVERIFY(listing.open(QIODevice::ReadOnly));
    const QStringList fds = QString::fromLatin1(listing.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!fds.isEmpty());
    // Standard input, output and error, and the folder ls reads to list them.
    for (const QString& fd : fds)
        QVERIFY2(fd.toInt() <= 3, qPrintable(fds.join(u' ')));
}

void CommandTest::leavesNoZombie()
{
    QVERIFY(start(QStringLiteral("touch %1/done").arg(m_dir->path())));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path(QStringLiteral("done"))), StartTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(zombieChildren(), QList<int>(), StartTimeout);
    QCOMPARE(m_commands->running(), 0);
}

// A firing that ends (an unchecking, a Save) while its command is being started leaves the command
// watched all the same, and collected when it ends.
void CommandTest::aDroppedStartIsStillCollected()
{
    const QString started = path(QStringLiteral("started"));
    Task<bool> starting = m_commands->start(QStringLiteral("touch %1").arg(started));
    // Without the event loop, so that the start's answer is still on its way when the firing goes.
    const QDeadlineTimer deadline(StartTimeout);
    while (!QFileInfo::exists(started) && !deadline.hasExpired())
        QThread::msleep(5);
    QVERIFY(QFileInfo::exists(started));
    starting.reset();
    QTRY_COMPARE_WITH_TIMEOUT(zombieChildren(), QList<int>(), StartTimeout);
    QCOMPARE(m_commands->running(), 0);
}

// A hundred commands that run for a while are watched by the event loop: no thread waits for
// any of them, and each is collected once it ends.
void CommandTest::runningCommandsTakeNoThreads()
{
    QVERIFY(start(QStringLiteral("true")));
    const int threads = threadCount();
    const QString gate = path(QStringLiteral("gate"));
    for (int i = 0; i < 100; ++i)
        QVERIFY(
            start(QStringLiteral("sh -c \"while [ ! -e '%1' ]; do sleep 0.1; done\"").arg(gate)));
    QCOMPARE(m_commands->running(), 100);
    QVERIFY2(threadCount() <= threads + 1, qPrintable(QString::number(threadCount() - threads)));

    QFile(gate).open(QIODevice::WriteOnly);
    QTRY_COMPARE_WITH_TIMEOUT(m_commands->running(), 0, StartTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(zombieChildren(), QList<int>(), StartTimeout);
}

// A name that is not UTF-8 (Latin-1 here) reaches the program as the bytes the settings held.
void CommandTest::wordsArriveAsTheirBytes()
{
    const QByteArray name = QFile::encodeName(m_dir->path()) + "/caf\xe9 cr\xe8me";
    QVERIFY(start(QStringLiteral("touch \"%1\"").arg(fromRaw(name))));
    QTRY_COMPARE_WITH_TIMEOUT(::access(name.constData(), F_OK), 0, StartTimeout);
    // QTemporaryDir cannot name it to remove it.
    QCOMPARE(::unlink(name.constData()), 0);
}

void CommandTest::commandLineRunsThePickedFile_data()
{
    // The file's name in the test's folder, as bytes.
    QTest::addColumn<QByteArray>("name");
    // Whether the line is the path as it is.
    QTest::addColumn<bool>("asItIs");
    QTest::newRow("plain") << QByteArray("run.sh") << true;
    QTest::newRow("single quote") << QByteArray("it's") << true;
    QTest::newRow("backslashes") << QByteArray("a\\b\\") << true;
    QTest::newRow("blank") << QByteArray("my script.sh") << false;
    QTest::newRow("blanks at the ends") << QByteArray(" two  blanks ") << false;
    QTest::newRow("tab") << QByteArray("a\tb") << false;
    QTest::newRow("no-break space") << QByteArray("a\xc2\xa0"
                                                  "b")
                                    << false;
    QTest::newRow("quote") << QByteArray("say\"hi") << false;
    QTest::newRow("quotes at the ends") << QByteArray("\"quoted\"") << false;
    QTest::newRow("three quotes") << QByteArray("a\"\"\"b") << false;
    QTest::newRow("only quotes") << QByteArray("\"\"") << false;
    QTest::newRow("blank, quote and backslash") << QByteArray("a \\\" b\\") << false;
    QTest::newRow("Latin-1 and a blank") << QByteArray("caf\xe9 cr\xe8me") << false;
}

// The line made for a picked or dropped file starts that very file, whatever its name holds; a
// name the splitter takes as one word stays as it is.
void CommandTest::commandLineRunsThePickedFile()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, asItIs);
    const QByteArray folder = QFile::encodeName(m_dir->path());
    const QByteArray program = folder + '/' + name;
    const QByteArray ran = folder + "/ran";
    // Written by its bytes: QFile would name a file that is not UTF-8 otherwise.
    const QByteArray script = "#!/bin/sh\nprintf '%s' \"$0\" >" + ran + "\n";
    const int fd = ::open(program.constData(), O_WRONLY | O_CREAT | O_EXCL, 0700);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, script.constData(), size_t(script.size())), ssize_t(script.size()));
    ::close(fd);

    const QString line = commandLineFor(fromRaw(program));
    QCOMPARE(line == fromRaw(program), asItIs);
    QCOMPARE(programOf(line), fromRaw(program));
    QVERIFY(start(line));
    QTRY_COMPARE_WITH_TIMEOUT(fileContents(QFile::decodeName(ran)), program, StartTimeout);
    // QTemporaryDir cannot name every one of them to remove it.
    QCOMPARE(::unlink(program.constData()), 0);
}

void CommandTest::commandLineRefusesWhatNoLineNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("line break") << QStringLiteral("/tmp/a\nb");
    QTest::newRow("carriage return") << QStringLiteral("/tmp/a\rb");
    QTest::newRow("NUL") << QString(QStringLiteral("/tmp/a") + QChar(0) + QStringLiteral("b"));
    QTest::newRow("empty") << QString();
}

// A line break would not survive the field and the settings, a NUL would cut the name short to
// another file's, and an empty name runs nothing.
void CommandTest::commandLineRefusesWhatNoLineNames()
{
    QFETCH(QString, path);
    QCOMPARE(errorOf([&] { commandLineFor(path); }),
             QStringLiteral("A command line cannot name the file \"%1\"").arg(path));
}

QTEST_GUILESS_MAIN(CommandTest)
#include "tst_command.moc"
