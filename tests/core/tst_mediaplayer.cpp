// SPDX-License-Identifier: GPL-3.0-or-later

#include "NullSink.h"
#include "SlowFolder.h"
#include "SoundFiles.h"
#include "Tasks.h"
#include "TestFiles.h"

#include "platform/Error.h"
#include "platform/MediaPlayer.h"
#include "platform/RawText.h"
#include "platform/Worker.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMediaPlayer>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {
constexpr int PlayTimeout = 15000;
// Longer than what is read into memory: the sound is played from a copy.
constexpr qint64 LongSoundBytes = qint64(65) << 20;

// A WAV file of the given size: half a second of a tone, then silence, left as a hole.
bool writeLongWav(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!writeWav(path, 0.5, 440) || !file.open(QIODevice::ReadWrite) || !file.resize(bytes))
        return false;
    char size[4];
    qToLittleEndian<quint32>(quint32(bytes - 8), size);
    if (!file.seek(4) || file.write(size, 4) != 4)
        return false;
    qToLittleEndian<quint32>(quint32(bytes - 44), size);
    return file.seek(40) && file.write(size, 4) == 4;
}

// The descriptors this process holds on files without a name whose path begins so: the copies of
// long sounds.
int copiesAt(const QString& prefix)
{
    const QStringList targets = descriptorTargets();
    return int(std::count_if(targets.begin(), targets.end(), [&prefix](const QString& target) {
        return target.startsWith(prefix) && target.endsWith(u" (deleted)");
    }));
}

// Reads the bytes as 16-bit little-endian samples and counts those further than 2000 from zero, on
// either side. The bound at + 1 leaves out an odd last byte: of 5 bytes, the samples at 0 and 2
// are read.
int loudSamples(const QByteArray& raw)
{
    int loud = 0;
    for (qsizetype at = 0; at + 1 < raw.size(); at += 2)
        if (std::abs(qFromLittleEndian<qint16>(raw.constData() + at)) > 2000)
            ++loud;
    return loud;
}
} // namespace

class MediaPlayerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void playsEachFormat_data();
    void playsEachFormat();
    void playsANameThatIsNotUtf8_data();
    void playsANameThatIsNotUtf8();
    void failedOpenLeavesPlayerClosed_data();
    void failedOpenLeavesPlayerClosed();
    void secondSoundCutsOffFirst();
    void overtakenOpenLeavesPlayerToNewcomer_data();
    void overtakenOpenLeavesPlayerToNewcomer();
    void longSoundPlaysFromAPrivateCopy_data();
    void longSoundPlaysFromAPrivateCopy();
    void droppedOpenLeavesNoDescriptor();
    void hungReadHoldsOnlyItsOwnThread();
    void closeAndPlayWithoutSound();
    void errorAfterPlayClosesQuietly();
    void soundReachesTheOutput();
    void changedSoundPlaysItsNewContent();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString diskCopies() const { return path(QStringLiteral("cache/#")); }
    void playsTone(MediaPlayer& player);
    // The copies of long sounds go to the cache home given, until the guard goes.
    [[nodiscard]] static auto cacheHomeAt(const QString& folder)
    {
        const QByteArray ownCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(folder));
        return qScopeGuard([ownCache] { qputenv("XDG_CACHE_HOME", ownCache); });
    }

    // Declared first and so destroyed last: the sink, which is given a path in this folder, and
    // the worker are gone before the folder is removed.
    QTemporaryDir m_dir;
    NullSink m_sink;
    Worker m_worker;
    // Read by soundReachesTheOutput() alone; the other slots run with or without the sink.
    bool m_sinkRunning = false;
};

void MediaPlayerTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_sinkRunning = m_sink.start(path(QStringLiteral("sink")));
    QVERIFY(QDir().mkpath(path(QStringLiteral("cache"))));

    QVERIFY(writeWav(path(QStringLiteral("short.wav")), 0.3));
    QVERIFY(writeWav(path(QStringLiteral("long.wav")), 30));
    QVERIFY(writeWav(path(QStringLiteral("tone.wav")), 0.5, 440));
    QVERIFY(writeLongWav(path(QStringLiteral("long-tone.wav")), LongSoundBytes));
}

void MediaPlayerTest::playsEachFormat_data()
{
    QTest::addColumn<QString>("name");
    // A '#' would start the fragment if the name were read as a URL, and the blank and the ü test
    // the encoding.
    for (const char* name : {"quiet #1 ü.wav", "quiet.ogg", "quiet.flac", "quiet.mp3"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

void MediaPlayerTest::playsEachFormat()
{
    QFETCH(QString, name);
    const QString file = path(name);
    if (name.endsWith(u".mp3")) {
        QVERIFY(writeSilentMp3(file, 20));
    } else if (name.endsWith(u".wav")) {
        QVERIFY(writeWav(file, 0.3));
    } else {
        if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
            QFAIL("sox is needed to write this format");
        // sox picks the output format from the suffix of the target name; its input is the file
        // initTestCase() wrote.
        QCOMPARE(
            QProcess::execute(QStringLiteral("sox"), {path(QStringLiteral("short.wav")), file}), 0);
    }

    MediaPlayer player(m_worker);
    player.setFileName(file);
    QVERIFY(finish(player.open()));
    QVERIFY(player.isOpen());
    QVERIFY(!player.isPlaying());
    player.play();
    QVERIFY(player.isPlaying());
    // The macro keeps the event loop running while it waits, so the end of the sound can be
    // reported.
    QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), PlayTimeout);
    // A sound that played to its end stays open until the next open or a close.
    QVERIFY(player.isOpen());
}

void MediaPlayerTest::playsANameThatIsNotUtf8_data()
{
    QTest::addColumn<bool>("relative");
    QTest::newRow("absolute") << false;
    QTest::newRow("relative to the current folder") << true;
}

// A Latin-1 name, with characters that mean something in a URL.
void MediaPlayerTest::playsANameThatIsNotUtf8()
{
    QFETCH(bool, relative);
    // The byte E9 is é in Latin-1 but not valid UTF-8 on its own. In a URL, '#' starts a fragment
    // and '%' an escape.
    const QByteArray name = "caf\xe9 #1 50%.wav";
    const QByteArray file = QFile::encodeName(m_dir.path()) + '/' + name;
    QVERIFY(writeWav(path(QStringLiteral("staging.wav")), 0.3));
    // The sound is written under a plain name first and then renamed through the C call, which
    // takes the raw bytes as they are.
    QCOMPARE(std::rename(QFile::encodeName(path(QStringLiteral("staging.wav"))).constData(),
                         file.constData()),
             0);
    const QString previous = QDir::currentPath();
    if (relative)
        QVERIFY(QDir::setCurrent(m_dir.path()));

    MediaPlayer player(m_worker);
    player.setFileName(fromRaw(relative ? name : file));
    const bool opened = finish(player.open());
    // The folder is process-wide, so it is put back before QVERIFY can leave the slot. It also
    // means that play() runs after the relative name has stopped resolving.
    QDir::setCurrent(previous);
    QVERIFY(opened);
    player.play();
    QVERIFY(player.isPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), PlayTimeout);
    QVERIFY(player.isOpen());
    player.close();
    // QTemporaryDir cannot name it to remove it.
    QCOMPARE(::unlink(file.constData()), 0);
}

void MediaPlayerTest::failedOpenLeavesPlayerClosed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // A null content means that no file is written, while the "" of the "empty" row makes a file
    // of zero bytes.
    QTest::newRow("missing") << QStringLiteral("missing.wav") << QByteArray();
    QTest::newRow("folder") << QStringLiteral("folder.wav") << QByteArray();
    QTest::newRow("empty") << QStringLiteral("empty.wav") << QByteArray("");
    QTest::newRow("text") << QStringLiteral("text.wav") << QByteArray("not a sound\n");
    QTest::newRow("no name") << QString() << QByteArray();
}

void MediaPlayerTest::failedOpenLeavesPlayerClosed()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    // An empty name must stay empty here, because path() would turn it into the temporary folder.
    const QString file = name.isEmpty() ? QString() : path(name);
    if (name.startsWith(u"folder"))
        QVERIFY(QDir().mkpath(file));
    else if (!content.isNull())
        QVERIFY(putFile(file, content));

    MediaPlayer player(m_worker);
    // A long sound is playing when the bad file is opened, so the failure must also end what was
    // there before.
    player.setFileName(path(QStringLiteral("long.wav")));
    QVERIFY(finish(player.open()));
    player.play();

    player.setFileName(file);
    try {
        finish(player.open());
        // Reached only if finish() returns, whether with true or false; an open that fails has to
        // throw.
        QFAIL("the open succeeded");
    } catch (const Error& error) {
        QVERIFY(!error.message().isEmpty());
    }
    QVERIFY(!player.isOpen());
    QVERIFY(!player.isPlaying());
    QVERIFY_THROWS_EXCEPTION(Error, player.play());

    // Nothing of the failure sticks to the next sound.
    player.setFileName(path(QStringLiteral("short.wav")));
    QVERIFY(finish(player.open()));
    player.play();
    QVERIFY(player.isPlaying());
}

void MediaPlayerTest::secondSoundCutsOffFirst()
{
    MediaPlayer player(m_worker);
    player.setFileName(path(QStringLiteral("long.wav")));
    QVERIFY(finish(player.open()));
    player.play();
    QVERIFY(player.isPlaying());

    player.setFileName(path(QStringLiteral("short.wav")));
    QVERIFY(finish(player.open()));
    // Opening the second sound already silences the first, and nothing plays until play() is
    // called again.
    QVERIFY(!player.isPlaying());
    player.play();
    // The short sound ends long before the long one could have.
    QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), PlayTimeout);
    QVERIFY(player.isOpen());
}

void MediaPlayerTest::overtakenOpenLeavesPlayerToNewcomer_data()
{
    QTest::addColumn<bool>("reopen");
    QTest::newRow("close while loading") << false;
    QTest::newRow("open while loading") << true;
}

// Other firings go on while an open waits for its file and for the media system; one of them may
// take the player over.
void MediaPlayerTest::overtakenOpenLeavesPlayerToNewcomer()
{
    QFETCH(bool, reopen);
    MediaPlayer player(m_worker);
    player.setFileName(path(QStringLiteral("short.wav")));
    Task<bool> outer = player.open();
    // The open must still be waiting at this point, or there would be nothing to overtake.
    QVERIFY(!outer.done());
    bool newcomerOpened = false;
    if (reopen) {
        player.setFileName(path(QStringLiteral("long.wav")));
        // This runs the second open to its end while the first is still pending on the same
        // player.
        newcomerOpened = finish(player.open());
        player.play();
    } else {
        player.close();
    }
    // An overtaken open ends with false and throws nothing. Its late finish must not disturb the
    // newcomer: after a reopen the player is open and playing long.wav, after a close it is closed
    // and still names short.wav.
    QVERIFY(!finish(std::move(outer)));
    QCOMPARE(player.isOpen(), reopen);
    QCOMPARE(newcomerOpened, reopen);
    QCOMPARE(player.isPlaying(), reopen);
    QCOMPARE(player.fileName(),
             path(reopen ? QStringLiteral("long.wav") : QStringLiteral("short.wav")));
}

void MediaPlayerTest::longSoundPlaysFromAPrivateCopy_data()
{
    QTest::addColumn<QString>("cacheHome");
    QTest::addColumn<QString>("copy");
    QTest::newRow("cache home on a local disk") << path(QStringLiteral("cache")) << diskCopies();
    // As a home folder on a network share: no file without a name can be made there.
    QTest::newRow("cache home on a share") << QStringLiteral("share") << "/memfd:quillstead-sound";
    QTest::newRow("no cache home") << path(QStringLiteral("missing")) << "/memfd:quillstead-sound";
}

// The media system reads a long sound from a copy that only this process holds, never from the
// file, which may lie on a share that stops answering in the middle.
void MediaPlayerTest::longSoundPlaysFromAPrivateCopy()
{
    QFETCH(QString, cacheHome);
    QFETCH(QString, copy);
    std::unique_ptr<SlowFolder> share;
    if (cacheHome == u"share") {
        QVERIFY2(SlowFolder::available(), "FUSE is needed (fuse3 and python3-fusepy)");
        share = std::make_unique<SlowFolder>(0, 0);
        QVERIFY(share->isMounted());
        cacheHome = share->path();
    }
    const auto cache = cacheHomeAt(cacheHome);
    const QString name = path(QStringLiteral("long-tone.wav"));
    MediaPlayer player(m_worker);
    player.setFileName(name);
    QVERIFY(finish(player.open()));
    QCOMPARE(descriptorsOn(name), 0);
    QVERIFY(copiesAt(copy) >= 1);
    playsTone(player);
    if (QTest::currentTestFailed())
        return;

    player.close();
    QTRY_COMPARE_WITH_TIMEOUT(copiesAt(copy), 0, PlayTimeout);
    // Nothing of the copy is left in the cache home (the media system keeps a folder of its own
    // there).
    QVERIFY(QDir(cacheHome).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
}

// A firing dropped while its long sound is being copied leaves neither the file nor its copy
// open.
void MediaPlayerTest::droppedOpenLeavesNoDescriptor()
{
    const auto cache = cacheHomeAt(path(QStringLiteral("cache")));
    const QString name = path(QStringLiteral("long-tone.wav"));
    MediaPlayer player(m_worker);
    player.setFileName(name);
    Task<bool> opening = player.open();
    // Without the event loop, so that the copy is still on its way when the firing goes.
    const QDeadlineTimer deadline(PlayTimeout);
    while (copiesAt(diskCopies()) == 0 && !deadline.hasExpired())
        QThread::msleep(2);
    QCOMPARE(copiesAt(diskCopies()), 1);
    opening.reset();
    QTRY_COMPARE_WITH_TIMEOUT(copiesAt(diskCopies()), 0, PlayTimeout);
    QCOMPARE(descriptorsOn(name), 0);
}

// A long sound on a share whose read never returns: only the worker's thread that reads it waits.
// The player closes and plays other sounds at once, and the same sound asked for again waits
// behind that read without a thread of its own.
void MediaPlayerTest::hungReadHoldsOnlyItsOwnThread()
{
    QVERIFY2(SlowFolder::available(), "FUSE is needed (fuse3 and python3-fusepy)");
    SlowFolder share(0, 0, SlowFolder::Hang::Nothing,
                     {QStringLiteral("--hang-read"), QStringLiteral("big.wav"),
                      QStringLiteral("--hang-read-size"), QString::number(qint64(200) << 20)});
    QVERIFY(share.isMounted());
    // Until the server ends, a child started by this process, the unmount's too, would wait at
    // its start, closing its copy of the share's descriptor.
    const auto end = qScopeGuard([&share] { share.kill(); });
    // A worker of its own, without idle threads: a job that is not kept waiting starts a thread.
    Worker worker;
    MediaPlayer player(worker);
    player.setFileName(share.path() + QStringLiteral("/big.wav"));
    Task<bool> first = player.open();
    QTRY_VERIFY_WITH_TIMEOUT(share.hangs() >= 1, PlayTimeout);
    const int threads = threadCount();

    // As a second firing of the same sound does.
    Task<bool> second = player.open();
    QVERIFY(threadCount() <= threads);
    player.setFileName(path(QStringLiteral("short.wav")));
    QVERIFY(finish(player.open()));
    player.play();
    QVERIFY(player.isPlaying());
    player.close();
    QVERIFY(!first.done());
    QVERIFY(!second.done());
}

void MediaPlayerTest::closeAndPlayWithoutSound()
{
    MediaPlayer player(m_worker);
    player.close();
    QVERIFY(!player.isOpen());
    QVERIFY_THROWS_EXCEPTION(Error, player.play());

    player.setFileName(path(QStringLiteral("long.wav")));
    QVERIFY(finish(player.open()));
    player.play();
    player.close();
    // A second close changes nothing, just as closing a player that was never opened does above.
    player.close();
    QVERIFY(!player.isOpen());
    QVERIFY(!player.isPlaying());
    QVERIFY_THROWS_EXCEPTION(Error, player.play());
}

// A failure the media system reports while the sound plays (a share gone away, a damaged file)
// ends the sound without a word.
void MediaPlayerTest::errorAfterPlayClosesQuietly()
{
    MediaPlayer player(m_worker);
    player.setFileName(path(QStringLiteral("long.wav")));
    QVERIFY(finish(player.open()));
    player.play();
    // The media object is found as a child of the player, so this slot depends on that parentage.
    auto* media = player.findChild<QMediaPlayer*>();
    QVERIFY(media);
    // Emitting the signal by hand stands for a failure of the media system, without needing a file
    // that breaks halfway.
    Q_EMIT media->errorOccurred(QMediaPlayer::ResourceError, QStringLiteral("Connection lost"));
    // The check is retried because the player may close in a later turn of the event loop.
    QTRY_VERIFY(!player.isOpen());
    QVERIFY(!player.isPlaying());
}

void MediaPlayerTest::soundReachesTheOutput()
{
    MediaPlayer player(m_worker);
    player.setFileName(path(QStringLiteral("tone.wav")));
    QVERIFY(finish(player.open()));
    playsTone(player);
}

// A sound fired again plays from what is loaded, unless its file has changed meanwhile.
void MediaPlayerTest::changedSoundPlaysItsNewContent()
{
    const QString file = path(QStringLiteral("changing.wav"));
    QVERIFY(writeWav(file, 0.3));
    MediaPlayer player(m_worker);
    player.setFileName(file);
    QVERIFY(finish(player.open()));
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), PlayTimeout);

    QVERIFY(writeWav(file, 0.5, 440));
    QVERIFY(finish(player.open()));
    playsTone(player);
}

// Plays the open sound, which begins with a tone, and records the output until the tone came.
void MediaPlayerTest::playsTone(MediaPlayer& player)
{
    if (!m_sinkRunning)
        QFAIL("no private sound server (pulseaudio, parec) could be started here");
    QProcess recorder;
    QVERIFY(m_sink.startRecording(recorder));
    recorder.readAll();
    QByteArray recorded;
    connect(&recorder, &QProcess::readyReadStandardOutput, this,
            [&] { recorded += recorder.readAllStandardOutput(); });
    player.play();
    // Half a second of the tone at 8 kHz gives thousands of loud samples; silence gives none.
    QTRY_VERIFY_WITH_TIMEOUT(loudSamples(recorded) > 1000, PlayTimeout);
    recorder.kill();
    recorder.waitForFinished(5000);
}

QTEST_GUILESS_MAIN(MediaPlayerTest)
#include "tst_mediaplayer.moc"
