#include "FileSizeLimit.h"
#include "NonRegularFiles.h"
#include "TestFiles.h"
#include "model/Error.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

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

ino_t inodeOf(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// The child of rewritesInPlaceInAFolderItMayNotWrite: one write, as the ordinary user it runs
// as. Its exit code and standard error tell the parent how it went.
int writeAsChild(const char* path)
{
    try {
        writeOnce(QFile::decodeName(path), "S", "Key", "new value, longer than the old one");
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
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

    void writeCreatesTheFolder()
    {
        const QString nested = m_dir->filePath(QStringLiteral("fresh/config/Quillstead.ini"));
        writeOnce(nested, "S", "Key", "v");
        QCOMPARE(ProfileFile(nested).readString("S", "Key", {}), QByteArray("v"));
    }

    void refusedPlaces_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("folder is a regular file") << QStringLiteral("file/Quillstead.ini");
        QTest::newRow("folder at the file's path") << QStringLiteral("dir/Quillstead.ini");
    }

    void refusedPlaces()
    {
        QFETCH(QString, place);
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("dir/Quillstead.ini")));
        QFile blocker(m_dir->filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        QCOMPARE(errorOf([&] { writeOnce(m_dir->filePath(place), "S", "Key", "v"); }),
                 QStringLiteral("Unable to write to Quillstead.ini"));
        QCOMPARE(ProfileFile(m_dir->filePath(place)).readString("S", "Key", "default"),
                 QByteArray("default"));
        QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("dir/Quillstead.ini"))).isDir());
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

    void writesThroughALinkToItsTarget()
    {
        const QString target = m_dir->filePath(QStringLiteral("kept/real.ini"));
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        QVERIFY(putFile(target, "[S]\nKey=old\n"));
        QVERIFY(QFile::link(target, path()));
        writeOnce(path(), "S", "Key", "new");
        QVERIFY(QFileInfo(path()).isSymLink());
        QCOMPARE(fileContents(target), QByteArray("[S]\nKey=new\n"));
    }

    void fullDiskKeepsTheOldFile()
    {
        const QByteArray before = "[S]\nKey=old\n";
        put(before);
        QString error;
        {
            // Nothing may be printed while it lasts: the test's own output is limited too.
            const FileSizeLimit limit(4);
            error = errorOf([&] { writeOnce(path(), "S", "Key", "new value"); });
        }
        QCOMPARE(error, QStringLiteral("Unable to write to Quillstead.ini"));
        QCOMPARE(contents(), before);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Quillstead.ini")});
    }

    void writeKeepsPermissions()
    {
        put("[S]\nKey=old\n");
        const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(path(), mode));
        writeOnce(path(), "S", "Key", "new");
        QCOMPARE(contents(), QByteArray("[S]\nKey=new\n"));
        QCOMPARE(QFile::permissions(path()) & 0x7077, mode);
    }

    // No file can be made beside it, so the file itself is rewritten. The superuser may write
    // anywhere, so as root the write runs in a child dropped to nobody.
    void rewritesInPlaceInAFolderItMayNotWrite()
    {
        const bool root = ::geteuid() == 0;
        const QString folder = m_dir->filePath(QStringLiteral("locked"));
        const QString file = folder + QStringLiteral("/Quillstead.ini");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(putFile(file, "; kept\n[S]\nKey=old\nOther=1\n"));
        const QByteArray name = QFile::encodeName(file);
        QCOMPARE(::chmod(name.constData(), 0644), 0);
        if (root)
            QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
        // Nobody may enter the test's folder, and nobody may write this one.
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), root ? 0755 : 0555), 0);
        const auto unlock =
            qScopeGuard([&] { ::chmod(QFile::encodeName(folder).constData(), 0755); });
        const ino_t old = inodeOf(file);

        const QString self = QCoreApplication::applicationFilePath();
        const QStringList child{self, QStringLiteral("--write-as-child"), file};
        QProcess process;
        if (root)
            process.start(QStringLiteral("setpriv"),
                          QStringList{QStringLiteral("--reuid=65534"),
                                      QStringLiteral("--regid=65534"),
                                      QStringLiteral("--clear-groups"), QStringLiteral("--")} +
                              child);
        else
            process.start(self, child.mid(1));
        QVERIFY2(process.waitForFinished(30000), qPrintable(process.errorString()));
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 process.readAllStandardError().constData());

        QCOMPARE(fileContents(file),
                 QByteArray("; kept\n[S]\nKey=new value, longer than the old one\nOther=1\n"));
        QCOMPARE(inodeOf(file), old);
        struct stat status = {};
        QCOMPARE(::stat(name.constData(), &status), 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0644));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Quillstead.ini")});
    }

    // A kill between naming the new content and renaming it over the file, made real: the Save
    // runs in a child that strace kills as it enters the rename. The copy it leaves goes at the
    // next removal; the file stays as it was.
    void leftoverOfAKilledSaveIsRemoved()
    {
        const QByteArray before = "[S]\nKey=old\n";
        put(before);
        const QString renames = QStringLiteral("rename,renameat,renameat2");
        QProcess process;
        process.start(QStringLiteral("strace"),
                      {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                       QStringLiteral("/dev/null"), QStringLiteral("-e"),
                       QStringLiteral("trace=") + renames, QStringLiteral("-e"),
                       QStringLiteral("inject=%1:error=EINTR:signal=KILL").arg(renames), "--",
                       QCoreApplication::applicationFilePath(), QStringLiteral("--write-as-child"),
                       path()});
        QVERIFY2(process.waitForFinished(30000), qPrintable(process.errorString()));
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);

        const auto entries = [this] {
            return QDir(m_dir->path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        const QStringList left = entries();
        QCOMPARE(left.size(), 2);
        QCOMPARE(left.last(), QStringLiteral("Quillstead.ini"));
        QCOMPARE(fileContents(m_dir->filePath(left.first())),
                 QByteArray("[S]\nKey=new value, longer than the old one\n"));
        QCOMPARE(contents(), before);

        ProfileFile::removeLeftovers(path());
        QCOMPARE(entries(), QStringList{QStringLiteral("Quillstead.ini")});
        QCOMPARE(contents(), before);
    }

    // Only regular files of exactly the names a Save gives, beside the file it writes, go.
    void removeLeftovers_data()
    {
        QTest::addColumn<bool>("linked"); // Quillstead.ini is a link to kept/real.ini
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("removed");
        const auto row = [](const char* name, bool linked, const char* entry, const char* kind,
                            bool removed) {
            QTest::newRow(name) << linked << QString::fromLatin1(entry) << QString::fromLatin1(kind)
                                << removed;
        };
        row("leftover", false, ".Quillstead.ini.saving-0123abcd", "file", true);
        row("leftover, lowest number", false, ".Quillstead.ini.saving-00000000", "file", true);
        row("leftover, highest number", false, ".Quillstead.ini.saving-ffffffff", "file", true);
        row("beside the link's target", true, "kept/.real.ini.saving-0123abcd", "file", true);
        row("beside the link itself", true, ".Quillstead.ini.saving-0123abcd", "file", false);
        row("an editor's swap file", false, ".Quillstead.ini.swp", "file", false);
        row("another hidden file", false, ".Quillstead.ini.saving-notes", "file", false);
        row("upper-case digits", false, ".Quillstead.ini.saving-0123ABCD", "file", false);
        row("seven digits", false, ".Quillstead.ini.saving-0123abc", "file", false);
        row("nine digits", false, ".Quillstead.ini.saving-0123abcde", "file", false);
        row("not hidden", false, "Quillstead.ini.saving-0123abcd", "file", false);
        row("another file's", false, ".Other.ini.saving-0123abcd", "file", false);
        row("a link", false, ".Quillstead.ini.saving-0123abcd", "link", false);
        row("a folder", false, ".Quillstead.ini.saving-0123abcd", "folder", false);
    }

    void removeLeftovers()
    {
        QFETCH(bool, linked);
        QFETCH(QString, entry);
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        const QByteArray settings = "[S]\nKey=kept\n";
        const QString real = m_dir->filePath(QStringLiteral("kept/real.ini"));
        QVERIFY(QDir().mkpath(QFileInfo(real).path()));
        if (linked) {
            QVERIFY(putFile(real, settings));
            QVERIFY(QFile::link(real, path()));
        } else {
            put(settings);
        }
        const QString target = m_dir->filePath(QStringLiteral("target"));
        QVERIFY(putFile(target, "a file of the user's"));
        const QString made = m_dir->filePath(entry);
        if (kind == u"file")
            QVERIFY(putFile(made, "[S]\nKey=new\n"));
        else if (kind == u"link")
            QVERIFY(QFile::link(target, made));
        else
            QVERIFY(QDir().mkpath(made));

        ProfileFile::removeLeftovers(path());
        struct stat status = {};
        QCOMPARE(::lstat(QFile::encodeName(made).constData(), &status) == 0, !removed);
        QCOMPARE(contents(), settings);
        QCOMPARE(fileContents(target), QByteArray("a file of the user's"));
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
    if (argc == 3 && std::strcmp(argv[1], "--write-as-child") == 0)
        return writeAsChild(argv[2]);
    QCoreApplication app(argc, argv);
    ProfileFileTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_profilefile.moc"
