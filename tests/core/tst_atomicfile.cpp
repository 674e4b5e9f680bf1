// SPDX-License-Identifier: GPL-3.0-or-later

#include "FileSizeLimit.h"
#include "HelperProcess.h"
#include "TestFiles.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file that the tests of the rewrite in place start from.
const QByteArray OldInPlace = "; kept\n[S]\nKey=old\nOther=1\n";

// The child of the tests that need another process: one replacement of path with bytes, under a
// file size limit when one is given. Its exit code and standard error tell the parent how it went.
int replaceAsChild(const char* path, const char* bytes, const char* limit)
{
    try {
        std::optional<FileSizeLimit> full;
        if (limit)
            full.emplace(std::strtoull(limit, nullptr, 10));
        AtomicFile::replace(QFile::decodeName(path), bytes);
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

} // namespace

class AtomicFileTest : public QObject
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

    void writeCreatesTheFolder()
    {
        const QString nested = m_dir->filePath(QStringLiteral("fresh/config/Quillstead.ini"));
        AtomicFile::replace(nested, "[S]\nKey=v\n");
        QCOMPARE(fileContents(nested), QByteArray("[S]\nKey=v\n"));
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

        QCOMPARE(errorOf([&] { AtomicFile::replace(m_dir->filePath(place), "[S]\nKey=v\n"); }),
                 QStringLiteral("Unable to write to Quillstead.ini"));
        QVERIFY(!QFileInfo(m_dir->filePath(place)).isFile());
        QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("dir/Quillstead.ini"))).isDir());
    }

    void writesThroughALinkToItsTarget()
    {
        const QString target = m_dir->filePath(QStringLiteral("kept/real.ini"));
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        QVERIFY(putFile(target, "[S]\nKey=old\n"));
        QVERIFY(QFile::link(target, path()));
        AtomicFile::replace(path(), "[S]\nKey=new\n");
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
            error = errorOf([&] { AtomicFile::replace(path(), "[S]\nKey=new value\n"); });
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
        AtomicFile::replace(path(), "[S]\nKey=new\n");
        QCOMPARE(contents(), QByteArray("[S]\nKey=new\n"));
        QCOMPARE(QFile::permissions(path()) & 0x7077, mode);
    }

    // No file can be made beside it, so the file itself is rewritten: cut to a shorter content,
    // and left as it was when its new size cannot be reserved.
    void rewritesInPlaceInAFolderItMayNotWrite_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("full"); // under a file size limit of the old file's size
        QTest::addColumn<QByteArray>("after");
        const QByteArray longer = "; kept\n[S]\nKey=new value, longer than the old one\nOther=1\n";
        QTest::newRow("longer") << longer << false << longer;
        QTest::newRow("shorter") << QByteArray("[S]\n") << false << QByteArray("[S]\n");
        QTest::newRow("full disk") << longer << true << OldInPlace;
    }

    // The superuser may write anywhere, so as root the write runs in a child dropped to nobody.
    void rewritesInPlaceInAFolderItMayNotWrite()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, full);
        QFETCH(QByteArray, after);
        const bool root = ::geteuid() == 0;
        const QString folder = m_dir->filePath(QStringLiteral("locked"));
        const QString file = folder + QStringLiteral("/Quillstead.ini");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(putFile(file, OldInPlace));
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
        QStringList child{self, QStringLiteral("--replace-as-child"), file,
                          QString::fromLatin1(bytes)};
        if (full)
            child.append(QString::number(OldInPlace.size()));
        QProcess process;
        endWithTest(process);
        if (root)
            process.start(QStringLiteral("setpriv"),
                          QStringList{QStringLiteral("--reuid=65534"),
                                      QStringLiteral("--regid=65534"),
                                      QStringLiteral("--clear-groups"), QStringLiteral("--")} +
                              child);
        else
            process.start(self, child.mid(1));
        QVERIFY2(process.waitForFinished(30000), qPrintable(process.errorString()));
        const QByteArray error = process.readAllStandardError();
        if (full) {
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(process.exitCode(), 1);
            QCOMPARE(error, QByteArray("Unable to write to Quillstead.ini\n"));
        } else {
            QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                     error.constData());
        }

        QCOMPARE(fileContents(file), after);
        QCOMPARE(inodeOf(file), old);
        struct stat status = {};
        QCOMPARE(::stat(name.constData(), &status), 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0644));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Quillstead.ini")});
    }

    // A kill between naming the new content and renaming it over the file, made real: the
    // replacement runs in a child that strace kills as it enters the rename. The copy it leaves
    // goes at the next removal; the file stays as it was.
    void leftoverOfAKilledReplacementIsRemoved()
    {
        const QByteArray before = "[S]\nKey=old\n";
        const QByteArray bytes = "[S]\nKey=new value, longer than the old one\n";
        put(before);
        const QString renames = QStringLiteral("rename,renameat,renameat2");
        QProcess process;
        endWithTest(process);
        process.start(QStringLiteral("strace"),
                      {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                       QStringLiteral("/dev/null"), QStringLiteral("-e"),
                       QStringLiteral("trace=") + renames, QStringLiteral("-e"),
                       QStringLiteral("inject=%1:error=EINTR:signal=KILL").arg(renames), "--",
                       QCoreApplication::applicationFilePath(),
                       QStringLiteral("--replace-as-child"), path(), QString::fromLatin1(bytes)});
        QVERIFY2(process.waitForFinished(30000), qPrintable(process.errorString()));
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);

        const auto entries = [this] {
            return QDir(m_dir->path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        const QStringList left = entries();
        QCOMPARE(left.size(), 2);
        QCOMPARE(left.last(), QStringLiteral("Quillstead.ini"));
        QCOMPARE(fileContents(m_dir->filePath(left.first())), bytes);
        QCOMPARE(contents(), before);

        AtomicFile::removeLeftovers(path());
        QCOMPARE(entries(), QStringList{QStringLiteral("Quillstead.ini")});
        QCOMPARE(contents(), before);
    }

    // Only regular files of exactly the names a replacement gives, beside the file it writes, go.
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

        AtomicFile::removeLeftovers(path());
        struct stat status = {};
        QCOMPARE(::lstat(QFile::encodeName(made).constData(), &status) == 0, !removed);
        QCOMPARE(contents(), settings);
        QCOMPARE(fileContents(target), QByteArray("a file of the user's"));
    }
};

int main(int argc, char* argv[])
{
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--replace-as-child") == 0)
        return replaceAsChild(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    QCoreApplication app(argc, argv);
    AtomicFileTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_atomicfile.moc"
