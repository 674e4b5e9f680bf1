#include "SpecialFiles.h"
#include "model/Error.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class TextFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitsLines_data();
    void splitsLines();
    void readsFileWhole();
    void refusesUnreadableFile_data();
    void refusesUnreadableFile();

private:
    QTemporaryDir m_dir;
};

void TextFileTest::splitsLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("lines");

    const QList<std::pair<QByteArray, QStringList>> rows = {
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
        {"gr\xc3\xbc\xc3\x9f dich", {QString::fromUtf8("gr\xc3\xbc\xc3\x9f dich")}},
    };
    for (const auto& [text, lines] : rows)
        QTest::newRow(text.isEmpty() ? "(empty)" : text.toPercentEncoding().constData())
            << text << lines;
}

void TextFileTest::splitsLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, lines);
    QCOMPARE(splitTextLines(text), lines);
}

void TextFileTest::readsFileWhole()
{
    QVERIFY(m_dir.isValid());
    const QString name = m_dir.filePath(QStringLiteral("log.txt"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Larger than any single read buffer, so a reader that stops early loses the tail.
    QByteArray text;
    for (int n = 0; n < 20000; ++n)
        text += "line " + QByteArray::number(n) + "\r\n";
    file.write(text + "last");
    file.close();

    const QStringList lines = readTextFileLines(name);
    QCOMPARE(lines.size(), 20001);
    QCOMPARE(lines.at(12345), QStringLiteral("line 12345"));
    QCOMPARE(lines.last(), QStringLiteral("last"));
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
    const QString name = m_dir.filePath(kind);
    if (kind == QLatin1String("no read permission")) {
        if (geteuid() == 0)
            QSKIP("the superuser reads any file");
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("secret\n");
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
    } else if (kind != QLatin1String("missing")) {
        QVERIFY(makeSpecialFile(kind, name));
    }

    try {
        readTextFileLines(name);
        QFAIL("no error raised");
    } catch (const Error& error) {
        QCOMPARE(error.message(), QStringLiteral("Cannot open file %1").arg(name));
    }
}

QTEST_GUILESS_MAIN(TextFileTest)
#include "tst_textfile.moc"
