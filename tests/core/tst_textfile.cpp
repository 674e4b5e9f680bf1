// SPDX-License-Identifier: GPL-3.0-or-later

#include "NonRegularFiles.h"
#include "TestFiles.h"
#include "monitor/EventLog.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Checks that TextFileLines finds the lines of a file when it opens it, shows each to an optional
// visitor, and later reads single lines from the file it keeps open. The tests write a small file,
// open it, and compare the lines read back with the expected ones, in part after the file has been
// changed underneath. The number of lines stays as found at opening, while their text follows what
// the file holds now. Files that cannot be read must give one fixed message.
class TextFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cutsLines_data();
    void cutsLines();
    void readsLongFile();
    void shrunkFileShowsWhatIsLeft_data();
    void shrunkFileShowsWhatIsLeft();
    void logWriterIsNotHeldBack();
    void refusesUnreadableFile_data();
    void refusesUnreadableFile();

private:
    QString write(const QByteArray& text);

    QTemporaryDir m_dir;
};

void TextFileTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Every call writes to the same name, so a test works with one such file at a time. QVERIFY cannot
// be used in a function that returns a value, so a failed write ends the whole program.
QString TextFileTest::write(const QByteArray& text)
{
    const QString name = m_dir.filePath(QStringLiteral("log.txt"));
    if (!putFile(name, text))
        qFatal("cannot write %s", qPrintable(name));
    return name;
}

// Every line as the file holds it, and as the visitor saw it while the lines were found.
static std::pair<QByteArrayList, QByteArrayList> readLines(const TextFileLines& file,
                                                           const QByteArrayList& visited)
{
    QByteArrayList lines;
    for (qsizetype row = 0; row < file.count(); ++row)
        lines.append(file.line(row));
    return {lines, visited};
}

void TextFileTest::cutsLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<int>("blockSize");

    // LF, CR LF and a lone CR each end a line, and a break at the very end adds no empty one.
    // "\n\r" is two breaks, so "one\n\r" gives "one" and "". A NUL ends the text: of
    // "one\ntw\0o\nthree" only "one" and "tw" remain. Texts with a NUL carry their length, as the
    // constructor would otherwise stop at it. The 15 texts with 4 block sizes make 60 rows.
    const QList<std::pair<QByteArray, QByteArrayList>> rows = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\rtwo\r", {"one", "two"}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"one\n\ntwo\n", {"one", "", "two"}},
        {"one\n\r", {"one", ""}},
        {"one\r\r\ntwo", {"one", "", "two"}},
        {QByteArray("one\ntw\0o\nthree", 14), {"one", "tw"}},
        {QByteArray("one\r\0\ntwo", 9), {"one"}},
        {QByteArray("\0one", 4), {}},
        {"gr\xc3\xbc\xc3\x9f dich", {"gr\xc3\xbc\xc3\x9f dich"}},
    };
    // Small blocks put every line break and NUL at a block's edge somewhere.
    for (const int blockSize : {1, 2, 3, 1 << 20})
        for (const auto& [text, lines] : rows)
            QTest::addRow("%s, blocks of %d",
                          text.isEmpty() ? "(empty)" : text.toPercentEncoding().constData(),
                          blockSize)
                << text << lines << blockSize;
}

void TextFileTest::cutsLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, lines);
    QFETCH(int, blockSize);
    QByteArrayList visited;
    // The visitor gets only a view, so the bytes are copied for the comparison after the call.
    const TextFileLines file(
        write(text), [&](QByteArrayView line) { visited.append(line.toByteArray()); }, blockSize);
    const auto [read, seen] = readLines(file, visited);
    QCOMPARE(read, lines);
    QCOMPARE(seen, lines);
}

void TextFileTest::readsLongFile()
{
    // Lines across the edges of the read blocks, and one longer than three blocks.
    QByteArray text;
    for (int n = 0; n < 20000; ++n)
        text += "line " + QByteArray::number(n) + "\r\n";
    const QByteArray longLine(3 << 20, 'w');
    text += longLine + "\r\nlast";

    QByteArrayList visited;
    const TextFileLines file(write(text),
                             [&](QByteArrayView line) { visited.append(line.toByteArray()); });
    QCOMPARE(file.count(), 20002);
    QCOMPARE(visited.size(), 20002);
    QCOMPARE(file.line(12345), "line 12345");
    QCOMPARE(visited.at(12345), "line 12345");
    QCOMPARE(file.line(20000), longLine);
    QCOMPARE(visited.at(20000), longLine);
    QCOMPARE(file.line(20001), "last");
    QCOMPARE(visited.at(20001), "last");
}

void TextFileTest::shrunkFileShowsWhatIsLeft_data()
{
    // The lines began at bytes 0, 7 and 15 when the file was opened. With "first\r\nsec", ten
    // bytes long, row 1 still finds "sec" at byte 7, and row 2 lies past the end and is empty.
    QTest::addColumn<QByteArray>("now");
    QTest::addColumn<QByteArrayList>("lines");
    // Opened when it held "first\r\nsecond\r\nthird\r\n".
    QTest::newRow("cut in a line")
        << QByteArray("first\r\nsec") << QByteArrayList{"first", "sec", ""};
    QTest::newRow("cut in a line break")
        << QByteArray("first\r") << QByteArrayList{"first", "", ""};
    QTest::newRow("emptied") << QByteArray() << QByteArrayList{"", "", ""};
    // Still 22 bytes, so all three starts hold, but each line ends at the first break or NUL now
    // there: "f" before the new LF, "se" before the NUL. The new LF adds no fourth line.
    QTest::newRow("rewritten with other breaks")
        << QByteArray("f\nrst\r\nse\0ond\r\nthird\r\n", 22) << QByteArrayList{"f", "se", "third"};
}

void TextFileTest::shrunkFileShowsWhatIsLeft()
{
    QFETCH(QByteArray, now);
    QFETCH(QByteArrayList, lines);
    const QString name = write("first\r\nsecond\r\nthird\r\n");
    const TextFileLines file(name);
    QCOMPARE(file.count(), 3);

    // As the log writer does: cut the file, then write.
    QFile writer(name);
    // ReadWrite does not empty the file on opening; resize(0) does that as a step of its own, and
    // the position stays at 0 for the write.
    QVERIFY(writer.open(QIODevice::ReadWrite));
    QVERIFY(writer.resize(0));
    QCOMPARE(writer.write(now), now.size());
    writer.close();

    QCOMPARE(readLines(file, {}).first, lines);
}

void TextFileTest::logWriterIsNotHeldBack()
{
    // The file stays open while it is shown; the log writer still cuts it at its end-of-file
    // mark and appends, and the file can be renamed and removed.
    const QString name = write("first\r\nsecond\x1a\x1a\x1a");
    const TextFileLines file(name);
    EventLogFile writer(name);
    writer.writeLine("third");
    writer.close();
    // The file had 16 bytes when it was opened and now has 20. Row 1 begins at byte 7 and may use
    // 9 bytes, hence "secondthi" in the next check.
    QCOMPARE(fileContents(name), "first\r\nsecondthird\r\n");
    // What the file now holds, within the size it had when it was opened.
    QCOMPARE(readLines(file, {}).first, (QByteArrayList{"first", "secondthi"}));

    QVERIFY(QFile::rename(name, name + ".old"));
    QVERIFY(QFile::remove(name + ".old"));
    // The name is gone, but on Unix the contents last as long as a descriptor is open, so the line
    // can still be read.
    QCOMPARE(file.line(0), "first");
}

void TextFileTest::refusesUnreadableFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("no read permission") << "no read permission";
    QTest::newRow("socket") << "socket";
    // Without a writer a plain open would wait forever.
    QTest::newRow("fifo") << "fifo";
}

void TextFileTest::refusesUnreadableFile()
{
    QFETCH(QString, kind);
    // The row's kind is also the file name; for "missing" nothing is created under it.
    const QString name = m_dir.filePath(kind);
    const QString message = QStringLiteral("Cannot open file %1").arg(name);
    if (kind == QLatin1String("no read permission")) {
        QVERIFY(putFile(name, "secret\n"));
        QVERIFY(QFile::setPermissions(name, QFileDevice::WriteOwner));
        if (geteuid() == 0) {
            // The superuser reads any file: an ordinary user tries, in a child process.
            QVERIFY(QFile::setPermissions(m_dir.path(),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ExeOther));
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                // Groups and group id go first, because after setuid the process no longer has the
                // right to change them. _exit skips destructors, so the child does not delete the
                // parent's temporary folder, and the exit code carries the result.
                const bool dropped =
                    ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
                ::_exit(dropped && errorOf([&] { TextFileLines{name}; }) == message ? 0 : 1);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            // The check at the end would fail here, as root can open the file.
            return;
        }
    } else if (kind != QLatin1String("missing")) {
        QVERIFY(makeNonRegularFile(kind, name));
    }

    QCOMPARE(errorOf([&] { TextFileLines{name}; }), message);
}

QTEST_GUILESS_MAIN(TextFileTest)
#include "tst_textfile.moc"
