// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/VersionRecord.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Checks how version records are read from files: a built program with a known record, two
// binaries whose FileVersion string is empty, and files that hold no record. Qt Test calls each
// slot ending in _data first, then runs its partner once per row of the table it filled. The paths
// of the built binaries come in as macros, so those files must exist when the test runs.
class VersionRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheToolsOwnRecord_data();
    void readsTheToolsOwnRecord();
    void readsRecordWithEmptyFileVersion_data();
    void readsRecordWithEmptyFileVersion();
    void fileWithoutRecord_data();
    void fileWithoutRecord();
};

void VersionRecordTest::readsTheToolsOwnRecord_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("ProductName") << "ProductName"
                                 << "Quillstead";
    QTest::newRow("FileDescription") << "FileDescription"
                                     << "Quillstead";
    QTest::newRow("FileVersion") << "FileVersion"
                                 << "1.0.1.0";
    QTest::newRow("ProductVersion") << "ProductVersion"
                                    << "1.0.0.0";
    QTest::newRow("OriginalFilename") << "OriginalFilename"
                                      << "quillstead";
    QTest::newRow("LegalCopyright") << "LegalCopyright"
                                    << "(C) Quillstead developers";
    QTest::newRow("Comments") << "Comments"
                              << "https://quillstead.example.org/";
    QTest::newRow("unknown key") << "Homepage"
                                 << "";
    QTest::newRow("key differs in case") << "productname"
                                         << "";
}

void VersionRecordTest::readsTheToolsOwnRecord()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(versionString(QStringLiteral(QUILLSTEAD_BINARY), key), value);
}

void VersionRecordTest::readsRecordWithEmptyFileVersion_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("64-bit") << QStringLiteral(EMPTY_VERSION_BINARY);
    QTest::newRow("32-bit") << QStringLiteral(EMPTY_VERSION_BINARY32);
}

void VersionRecordTest::readsRecordWithEmptyFileVersion()
{
    QFETCH(QString, fileName);
    const VersionRecord record = VersionRecord::read(fileName);
    QVERIFY(record.exists());
    // An empty string must stay empty rather than be filled in from the fixed version; the two
    // checks below show that the rest of the record was read.
    QCOMPARE(record.value(QStringLiteral("FileVersion")), QString());
    QCOMPARE(record.value(QStringLiteral("ProductName")), QStringLiteral("Quillstead"));
    QCOMPARE(record.fixedFileVersion(), QStringLiteral("3.14.159.2653"));
}

void VersionRecordTest::fileWithoutRecord_data()
{
    QTest::addColumn<QByteArray>("contents");
    // This test's own executable: an ELF file without the note.
    QTest::newRow("executable without record") << QByteArray();
    QTest::newRow("text file") << QByteArray("ProductName=Quillstead\n");
    // Empty but not null, so it gets a real file of zero bytes instead of the test's own
    // executable, which a null array selects.
    QTest::newRow("empty file") << QByteArray("");
    QTest::newRow("truncated ELF header") << QByteArray("\177ELF\2\1\1", 7);
    // Padded to the 64 bytes of a full 64-bit header, unlike the seven-byte row above. The octal
    // escape ends after three digits, whereas \x7f would swallow the E.
    QByteArray farTable = QByteArray("\177ELF\2\1\1").leftJustified(64, '\0');
    farTable.replace(0x28, 8, QByteArray(8, '\x7f'));           // section table offset
    // Little-endian 16-bit values 64, 3 and 1. The length is given because the bytes hold zeros,
    // at which the array would otherwise end.
    farTable.replace(0x3A, 6, QByteArray("\x40\0\3\0\1\0", 6)); // entry size, count, names
    QTest::newRow("section table past the end") << farTable;
    QTest::newRow("missing file") << QByteArray("(missing)");
}

void VersionRecordTest::fileWithoutRecord()
{
    QFETCH(QByteArray, contents);
    // A damaged file is simply one without a record: nothing to say about it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString fileName = dir.filePath(QStringLiteral("file"));
    if (contents.isNull()) {
        fileName = QCoreApplication::applicationFilePath();
    } else if (contents != "(missing)") {
        // Closed at the end of this block, which writes out buffered bytes before the record is
        // read.
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    const VersionRecord record = VersionRecord::read(fileName);
    QVERIFY(!record.exists());
    QCOMPARE(record.value(QStringLiteral("ProductName")), QString());
    QCOMPARE(versionString(fileName, QStringLiteral("FileVersion")), QString());
}

QTEST_GUILESS_MAIN(VersionRecordTest)
#include "tst_versionrecord.moc"
