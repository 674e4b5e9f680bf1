#include "platform/Command.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
constexpr int StartTimeout = 10000;
}

class CommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void runsProgramWithQuotedArguments();
    void shellSyntaxReachesProgramAsText_data();
    void shellSyntaxReachesProgramAsText();
    void programThatCannotStartIsIgnored_data();
    void programThatCannotStartIsIgnored();
    void doesNotWaitForTheProgram();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void CommandTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The program is found on PATH; double quotes keep a word with spaces together.
void CommandTest::runsProgramWithQuotedArguments()
{
    const QString spaced = path(QStringLiteral("with two spaces"));
    const QString plain = path(QStringLiteral("plain"));
    QVERIFY(startCommand(QStringLiteral("touch \"%1\" %2").arg(spaced, plain)));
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
    QVERIFY(startCommand(command.arg(m_dir->path())));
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
    QVERIFY_THROWS_NO_EXCEPTION(started = startCommand(command));
    QVERIFY(!started);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("ran"))));
}

void CommandTest::doesNotWaitForTheProgram()
{
    QElapsedTimer clock;
    clock.start();
    // Its output goes nowhere, so nothing waits for it to close our own.
    QVERIFY(startCommand(QStringLiteral("sh -c \"exec sleep 20 </dev/null >/dev/null 2>&1\"")));
    QVERIFY(clock.elapsed() < 10000);
}

QTEST_GUILESS_MAIN(CommandTest)
#include "tst_command.moc"
