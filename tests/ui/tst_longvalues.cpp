// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindowFixture.h"
#include "TestFiles.h"
#include "config/Settings.h"
#include "ui/windows/NotificationWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

// The sanitizer keeps freed blocks for a while to catch late uses of them; the peaks measured here
// are what the tool itself keeps, so this test keeps none.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=0";
}
#endif

namespace {

// The file as the tool writes it, with slot 0 defined by these lines and the others empty, so
// that a Save that changes nothing writes it back byte for byte.
QByteArray settingsFile(const QByteArray& logName, const QList<QByteArray>& lines)
{
    QByteArray text = "[Quillstead]\nLogFileName=" + logName +
                      "\nAutoTray=0\n[Event0]\nCount=" + QByteArray::number(lines.size()) + '\n';
    for (qsizetype line = 0; line < lines.size(); ++line)
        text += "Item" + QByteArray::number(line) + '=' + lines[line] + '\n';
    for (int slot = 1; slot < 10; ++slot)
        text += "[Event" + QByteArray::number(slot) + "]\nCount=0\n";
    return text;
}

QList<QByteArray> eventLines(const QByteArray& name)
{
    return {name, "0", "/srv/in/*.csv", "0", "", "5", "1", "1", "", ""};
}

// A long value whose beginning the widgets show: 32,766 characters, then one that UTF-16 writes
// as a pair (the cut must not part it), bytes that are not UTF-8, and letters up to the length.
QByteArray longValue(qsizetype length)
{
    QByteArray value(32766, 'a');
    value += "\xF0\x9F\x98\x80 \xFF\xC3( \xC3\xA9 ";
    value += QByteArray(length - value.size(), 'N');
    return value;
}

// The process's peak resident memory in kB, since the start or the last resetPeak().
qint64 peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The first difference of two files' bytes, for a failure's message.
QByteArray firstDifference(const QByteArray& got, const QByteArray& expected)
{
    qsizetype at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;
    return "sizes " + QByteArray::number(got.size()) + " and " +
           QByteArray::number(expected.size()) + ", first difference at byte " +
           QByteArray::number(at);
}

} // namespace

class LongValuesTest : public MainWindowFixture
{
    Q_OBJECT

private:
    void put(const QByteArray& bytes) { QVERIFY(putFile(Settings::fileName(), bytes)); }

    // A new start over the file, with the whole window drawn.
    void start()
    {
        restart();
        form()->grab();
    }

    void saveKeepsTheFile(const QByteArray& expected)
    {
        control<QAbstractButton>(QStringLiteral("sbSave"))->click();
        const QByteArray saved = fileContents(Settings::fileName());
        QVERIFY2(saved == expected, firstDifference(saved, expected).constData());
    }

private Q_SLOTS:
    void hugeNameAtStartAndSave();
    void longValueIsSavedWhole_data();
    void longValueIsSavedWhole();
    void editedLongValueIsWhatTheFieldShows();
};

// A hand-edited name of 30 MB costs about its size at start, not tens of times it, and a Save
// writes it back whole. The bound is on the peak of this process: the start over the same file
// with a short name is the baseline.
void LongValuesTest::hugeNameAtStartAndSave()
{
    put(settingsFile("/var/log/q.log", eventLines("Short")));
    QVERIFY(resetPeak());
    start();
    const qint64 baseline = peakKb();
    QVERIFY(baseline > 0);

    const QString expectedFile = Settings::fileName() + QStringLiteral(".expected");
    {
        const QByteArray file = settingsFile("/var/log/q.log", eventLines(longValue(30'000'000)));
        put(file);
        QVERIFY(putFile(expectedFile, file));
    }
    const qint64 fileKb = QFileInfo(expectedFile).size() / 1024;
    const qint64 bound = baseline + 5 * fileKb;
    QVERIFY(resetPeak());
    start();
    const qint64 atStart = peakKb();
    QVERIFY2(atStart <= bound, qPrintable(QStringLiteral("peak %1 kB, baseline %2 kB, file %3 kB")
                                              .arg(atStart)
                                              .arg(baseline)
                                              .arg(fileKb)));
    // The beginning is shown, the pair after it left out whole.
    QCOMPARE(control<QLineEdit>(QStringLiteral("edEventName"))->text(), QString(32766, u'a'));

    // The notification's line shows the beginning too: its window measures every line.
    TfrmMsg frmMsg;
    form()->setNotificationWindow(&frmMsg);
    QVERIFY(resetPeak());
    form()->MessageShow(0);
    frmMsg.grab();
    QVERIFY2(peakKb() <= bound, qPrintable(QStringLiteral("peak %1 kB").arg(peakKb())));
    frmMsg.sbClearMsgClick();

    saveKeepsTheFile(fileContents(expectedFile));
}

void LongValuesTest::longValueIsSavedWhole_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("field");
    QTest::newRow("name") << 0 << QStringLiteral("edEventName");
    QTest::newRow("file name") << 2 << QStringLiteral("edFileName");
    QTest::newRow("command") << 4 << QStringLiteral("edAction");
    QTest::newRow("period") << 5 << QStringLiteral("edPeriod");
    QTest::newRow("sound") << 8 << QStringLiteral("edPlayName");
    QTest::newRow("log file name") << -1 << QStringLiteral("edLogName");
}

// Every text field shows the beginning of a line longer than it holds and keeps the line whole.
void LongValuesTest::longValueIsSavedWhole()
{
    QFETCH(int, item);
    QFETCH(QString, field);
    const QByteArray value = longValue(40'000);
    QList<QByteArray> lines = eventLines("Orders");
    if (item >= 0)
        lines[item] = value;
    const QByteArray file = settingsFile(item < 0 ? value : "/var/log/q.log", lines);
    put(file);
    start();
    saveKeepsTheFile(file);
    QCOMPARE(control<QLineEdit>(field)->text(), QString(32766, u'a'));
}

// Once the user changes the beginning a field shows, the line is the field's text: what the
// user sees is what is saved.
void LongValuesTest::editedLongValueIsWhatTheFieldShows()
{
    put(settingsFile("/var/log/q.log", eventLines(longValue(40'000))));
    start();
    auto* name = control<QLineEdit>(QStringLiteral("edEventName"));
    name->end(false);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    QApplication::sendEvent(name, &press);
    saveKeepsTheFile(settingsFile("/var/log/q.log", eventLines(QByteArray(32766, 'a') + 'z')));
}

QTEST_MAIN(LongValuesTest)
#include "tst_longvalues.moc"
