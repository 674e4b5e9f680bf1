// SPDX-License-Identifier: GPL-3.0-or-later

#include "NonRegularFiles.h"
#include "TestFiles.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

const QByteArray Bom = "\xEF\xBB\xBF";

// One operation: a single edit, committed.
void writeOnce(const QString& path, const QByteArray& section, const QByteArray& key,
               const QByteArray& value)
{
    ProfileFile ini(path);
    ini.writeString(section, key, value);
    ini.commit();
}

// Row tags show the file's bytes with their line ends spelled out.
QByteArray shown(const QByteArray& bytes)
{
    if (bytes.isNull())
        return "(no file)";
    QByteArray text = bytes;
    text.replace('\r', "\\r").replace('\n', "\\n");
    return text.size() > 60 ? text.left(60) + "..." : text;
}

} // namespace

class ProfileFileTest : public QObject
{
    Q_OBJECT

private:
    std::optional<QTemporaryDir> m_dir;

    QString path() const { return m_dir->filePath(QStringLiteral("Quillstead.ini")); }

    void put(const QByteArray& bytes) { QVERIFY(putFile(path(), bytes)); }

    QByteArray contents() const { return fileContents(path()); }

private Q_SLOTS:
    void init()
    {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
    }

    void readString_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("expected");

        const QByteArray absent = "<default>";
        const QByteArray longValue(5000, 'x');
        const auto row = [](const QByteArray& file, const QByteArray& section,
                            const QByteArray& key, const QByteArray& expected) {
            QTest::addRow("%s [%s] %s", shown(file).constData(), section.constData(),
                          key.constData())
                << file << section << key << expected;
        };
        row("[S]\nKey=value\n", "S", "Key", "value");
        row("[s]\nkEY=any case\n", "S", "Key", "any case");
        row("[S]\n  Key \t=  spaced value \t\n", "S", "Key", "spaced value");
        row("  [ S ]  \nKey=blank header\n", "S", "Key", "blank header");
        row("[S]\nKey=\"double\"\n", "S", "Key", "double");
        row("[S]\nKey='single'\n", "S", "Key", "single");
        row("[S]\nKey= \" inner blanks \" \n", "S", "Key", " inner blanks ");
        row("[S]\nKey=\"\"twice\"\"\n", "S", "Key", "\"twice\"");
        row("[S]\nKey=\"mixed'\n", "S", "Key", "\"mixed'");
        row("[S]\nKey=\"\n", "S", "Key", "\"");
        row("[S]\nKey=\"a\" b\n", "S", "Key", "\"a\" b");
        row("[S]\nKey=a=b\n", "S", "Key", "a=b");
        row("[S]\nKey=\n", "S", "Key", "");
        row("[S]\r\nKey=crlf\r\n", "S", "Key", "crlf");
        row("[S]\rKey=cr\r", "S", "Key", "cr");
        row("[S]\nKey=no line end", "S", "Key", "no line end");
        row("[S]\nKey=" + longValue + "\n", "S", "Key", longValue);
        row("[S]\nKey=\xc3\x9c"
            "berwachung \xe2\x9c\x93\n",
            "S", "Key",
            "\xc3\x9c"
            "berwachung \xe2\x9c\x93");
        row("Key=before any section\n[S]\n", "S", "Key", absent);
        row("[S]\nKey\nKey=after a line without equals\n", "S", "Key",
            "after a line without equals");
        row("[S]\n;Key=comment\n#Key=comment\nKey=real\n", "S", "Key", "real");
        row("[S]\nKey=first\nKey=second\n", "S", "Key", "first");
        row("[S]\nOther=1\n[S]\nKey=second copy\n", "S", "Key", absent);
        row("[Other]\nKey=other\n[S]\nKey=own\n", "S", "Key", "own");
        row("[S]\n[T]\nKey=next section\n", "S", "Key", absent);
        row("[T]\nKey=v\n", "S", "Key", absent);
        row("[S]\nKeys=v\n", "S", "Key", absent);
        row(Bom + "[S]\nKey=after a byte-order mark\n", "S", "Key", "after a byte-order mark");
        row("[S]\nKey=caf\xe9 \xff\xfe\x80\n", "S", "Key", "caf\xe9 \xff\xfe\x80");
    }

    void readString()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, expected);
        put(file);
        QCOMPARE(ProfileFile(path()).readString(section, key, "<default>"), expected);
    }

    void keys()
    {
        put("[S]\nb=1\n;c=2\nA=3\nno equals\n[T]\nd=4\n");
        QCOMPARE(ProfileFile(path()).keys("s"), QList<QByteArray>({"b", "A"}));
        QCOMPARE(ProfileFile(path()).keys("U"), QList<QByteArray>());
    }

    void writeString_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("after");

        const auto row = [](const QByteArray& before, const QByteArray& section,
                            const QByteArray& key, const QByteArray& value,
                            const QByteArray& after) {
            QTest::addRow("%s [%s] %s=%s", shown(before).constData(), section.constData(),
                          key.constData(), value.constData())
                << before << section << key << value << after;
        };
        row(QByteArray(), "S", "Key", "v", "[S]\nKey=v\n");
        row("", "S", "Key", "v", "[S]\nKey=v\n");
        row("[A]\nx=1\n[B]\ny=2\n", "A", "z", "3", "[A]\nx=1\nz=3\n[B]\ny=2\n");
        row("[A]\nx=1\n\n; about B\n[B]\n", "A", "z", "3", "[A]\nx=1\nz=3\n\n; about B\n[B]\n");
        row("[A]\nx=1\n", "B", "y", "2", "[A]\nx=1\n[B]\ny=2\n");
        row("[A]\nx=1", "A", "z", "3", "[A]\nx=1\nz=3\n");
        row("[A]\nx=1", "B", "y", "2", "[A]\nx=1\n[B]\ny=2\n");
        row("[S]\n", "S", "Key", "v", "[S]\nKey=v\n");
        // A replaced value keeps its line's spelling and line end; quotes go with the old value.
        row("; top\r\n[a]\r\n  KEY = old \r\nother=1\r\n\r\n[C]\rc=1\r", "A", "Key", "new",
            "; top\r\n[a]\r\n  KEY = new\r\nother=1\r\n\r\n[C]\rc=1\r");
        row("[Quillstead]\nlogfilename = \"x\"\n", "Quillstead", "LogFileName", "y",
            "[Quillstead]\nlogfilename = y\n");
        // New lines end as the file's first line does.
        row("[A]\r\nx=1\r\n", "A", "z", "3", "[A]\r\nx=1\r\nz=3\r\n");
        row("[A]\r\nx=1", "B", "y", "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
        row("[A]\rx=1\n", "A", "z", "3", "[A]\rx=1\nz=3\r");
        row(Bom + "[S]\nKey=old\n", "S", "Key", "new", Bom + "[S]\nKey=new\n");
        row(Bom, "S", "Key", "v", Bom + "[S]\nKey=v\n");
        row("[S]\nKey=old\n", "S", "Key", "caf\xe9\xff", "[S]\nKey=caf\xe9\xff\n");
        row("[S]\nKey=old\n", "S", "Key", "  \"as passed\"  ", "[S]\nKey=  \"as passed\"  \n");
        // Blanks after the equals sign are the old value's when the new one brings its own: a
        // value that begins with blanks, written again, gets no more of them.
        row("[S]\nKey=  v\n", "S", "Key", "  v", "[S]\nKey=  v\n");
        row("[a]\n  KEY = old\n", "A", "Key", " new", "[a]\n  KEY = new\n");
        row("[S]\nKey=1\nKey=2\n", "S", "Key", "3", "[S]\nKey=3\nKey=2\n");
        row("[S]\nOther=1\n[S]\nKey=2\n", "S", "Key", "3", "[S]\nOther=1\nKey=3\n[S]\nKey=2\n");
        row("Key=0\n[S]\n", "S", "Key", "1", "Key=0\n[S]\nKey=1\n");
    }

    void writeString()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, after);
        if (!before.isNull())
            put(before);
        writeOnce(path(), section, key, value);
        QCOMPARE(contents(), after);
    }

    void eraseSection_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("after");

        const auto row = [](const QByteArray& before, const QByteArray& section,
                            const QByteArray& after) {
            QTest::addRow("%s [%s]", shown(before).constData(), section.constData())
                << before << section << after;
        };
        row("[A]\na=1\n[B]\nb=1\nc=2\n[C]\nc=1\n", "B", "[A]\na=1\n[C]\nc=1\n");
        row("[b]\nx=1\n[A]\na=1\n[B]\ny=2\n", "B", "[A]\na=1\n");
        row("[A]\na=1\n\n; about C\n[C]\n", "A", "\n; about C\n[C]\n");
        row("[A]\r\na=1\r\n[B]\r\nb=1\r\n", "A", "[B]\r\nb=1\r\n");
        row("[A]\na=1\n", "Z", "[A]\na=1\n");
    }

    void eraseSection()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, after);
        put(before);
        ProfileFile ini(path());
        ini.eraseSection(section);
        ini.commit();
        QCOMPARE(contents(), after);
    }

    // The file is read once, when the operation starts, and replaced once, when it commits.
    void anOperationReadsOnceAndReplacesOnce()
    {
        const QByteArray before = "; mine\n[A]\na=1\n[B]\nb=1\n";
        put(before);
        const ino_t old = inodeOf(path());
        ProfileFile ini(path());
        put("[A]\na=changed meanwhile\n");
        QCOMPARE(ini.readString("A", "a", {}), QByteArray("1"));
        put(before);
        ini.eraseSection("B");
        ini.writeString("A", "a", "2");
        ini.writeString("C", "c", "3");
        QCOMPARE(ini.readString("A", "a", {}), QByteArray("2"));
        QCOMPARE(contents(), before);
        ini.commit();
        QCOMPARE(contents(), QByteArray("; mine\n[A]\na=2\n[C]\nc=3\n"));
        QVERIFY(inodeOf(path()) != old);
    }

    void missingFileReadsDefaultsAndErasingCreatesNothing()
    {
        ProfileFile ini(path());
        QCOMPARE(ini.readString("S", "Key", "\xff\xff"), QByteArray("\xff\xff"));
        QVERIFY(ini.keys("S").isEmpty());
        ini.eraseSection("S");
        ini.commit();
        QVERIFY(!QFile::exists(path()));
    }

    void lineBreakRefused_data()
    {
        QTest::addColumn<QByteArray>("value");
        for (const QByteArray& lineEnd : {QByteArray("\n"), QByteArray("\r"), QByteArray("\r\n")})
            QTest::addRow("%s", shown(lineEnd).constData()) << "x" + lineEnd + "Injected=1";
    }

    void lineBreakRefused()
    {
        QFETCH(QByteArray, value);
        put("[S]\nKey=old\n");
        QCOMPARE(errorOf([&] { writeOnce(path(), "S", "Key", value); }),
                 QStringLiteral("Unable to write to Quillstead.ini"));
        QCOMPARE(contents(), QByteArray("[S]\nKey=old\n"));
    }

    // Neither read (a FIFO would block, /dev/zero never ends) nor written through.
    void notRegularFiles_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"fifo", "zero", "socket"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void notRegularFiles()
    {
        QFETCH(QString, kind);
        QVERIFY(makeNonRegularFile(kind, path()));
        QCOMPARE(ProfileFile(path()).readString("S", "Key", "absent"), QByteArray("absent"));
        QCOMPARE(errorOf([&] { writeOnce(path(), "S", "Key", "v"); }),
                 QStringLiteral("Unable to write to Quillstead.ini"));
        const QFileInfo info(path());
        QVERIFY(!info.isFile() || info.isSymLink());
        QCOMPARE(
            QDir(m_dir->path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("Quillstead.ini")});
    }

    void pathFor_data()
    {
        QTest::addColumn<QByteArray>("xdg");
        QTest::addColumn<QString>("expected");
        const QString fallback = QStringLiteral("/home/tester/.config/Quillstead.ini");
        QTest::newRow("unset") << QByteArray() << fallback;
        QTest::newRow("empty") << QByteArray("") << fallback;
        QTest::newRow("relative") << QByteArray("conf") << fallback;
        QTest::newRow("/srv/conf")
            << QByteArray("/srv/conf") << QStringLiteral("/srv/conf/Quillstead.ini");
    }

    void pathFor()
    {
        QFETCH(QByteArray, xdg);
        QFETCH(QString, expected);
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            qputenv("XDG_CONFIG_HOME", oldXdg);
        });
        qputenv("HOME", "/home/tester");
        if (xdg.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", xdg);
        QCOMPARE(ProfileFile::pathFor(QStringLiteral("Quillstead")), expected);
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    ProfileFileTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_profilefile.moc"
