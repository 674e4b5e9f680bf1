// SPDX-License-Identifier: GPL-3.0-or-later

#include "NullSink.h"
#include "SoundFiles.h"
#include "Tasks.h"
#include "TestFiles.h"

#include "model/Error.h"
#include "platform/MediaPlayer.h"
#include "platform/RawText.h"
#include "platform/Worker.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMediaPlayer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {
constexpr int PlayTimeout = 15000;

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
    void droppedOpenLeavesNoDescriptor();
    void closeAndPlayWithoutSound();
    void errorAfterPlayClosesQuietly();
    void soundReachesTheOutput();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    NullSink m_sink;
    Worker m_worker;
    bool m_sinkRunning = false;
};

void MediaPlayerTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_sinkRunning = m_sink.start(path(QStringLiteral("sink")));

    QVERIFY(writeWav(path(QStringLiteral("short.wav")), 0.3));
    QVERIFY(writeWav(path(QStringLiteral("long.wav")), 30));
    QVERIFY(writeWav(path(QStringLiteral("tone.wav")), 0.5, 440));
}

void MediaPlayerTest::playsEachFormat_data()
{
    QTest::addColumn<QString>("name");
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
    const QByteArray name = "caf\xe9 #1 50%.wav";
    const QByteArray file = QFile::encodeName(m_dir.path()) + '/' + name;
    QVERIFY(writeWav(path(QStringLiteral("staging.wav")), 0.3));
    QCOMPARE(std::rename(QFile::encodeName(path(QStringLiteral("staging.wav"))).constData(),
                         file.constData()),
             0);
    const QString previous = QDir::currentPath();
    if (relative)
        QVERIFY(QDir::setCurrent(m_dir.path()));

    MediaPlayer player(m_worker);
    player.setFileName(fromRaw(relative ? name : file));
    const bool opened = finish(player.open());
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
    const QString file = name.isEmpty() ? QString() : path(name);
    if (name.startsWith(u"folder"))
        QVERIFY(QDir().mkpath(file));
    else if (!content.isNull())
        QVERIFY(putFile(file, content));

    MediaPlayer player(m_worker);
    player.setFileName(path(QStringLiteral("long.wav")));
    QVERIFY(finish(player.open()));
    player.play();

    player.setFileName(file);
    try {
        finish(player.open());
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
    QVERIFY(!outer.done());
    bool newcomerOpened = false;
    if (reopen) {
        player.setFileName(path(QStringLiteral("long.wav")));
        newcomerOpened = finish(player.open());
        player.play();
    } else {
        player.close();
    }
    QVERIFY(!finish(std::move(outer)));
    QCOMPARE(player.isOpen(), reopen);
    QCOMPARE(newcomerOpened, reopen);
    QCOMPARE(player.isPlaying(), reopen);
    QCOMPARE(player.fileName(),
             path(reopen ? QStringLiteral("long.wav") : QStringLiteral("short.wav")));
}

// A firing dropped while its long sound's file is being opened leaves no descriptor of it behind.
void MediaPlayerTest::droppedOpenLeavesNoDescriptor()
{
    const QString name = path(QStringLiteral("long-silence.wav"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Longer than what is read into memory: the file is played from its descriptor.
    QVERIFY(file.resize(qint64(65) << 20));
    file.close();
    MediaPlayer player(m_worker);
    player.setFileName(name);
    Task<bool> opening = player.open();
    // Without the event loop, so that the opened file is still on its way when the firing goes.
    const QDeadlineTimer deadline(PlayTimeout);
    while (descriptorsOn(name) == 0 && !deadline.hasExpired())
        QThread::msleep(2);
    QCOMPARE(descriptorsOn(name), 1);
    opening.reset();
    QTRY_COMPARE_WITH_TIMEOUT(descriptorsOn(name), 0, PlayTimeout);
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
    auto* media = player.findChild<QMediaPlayer*>();
    QVERIFY(media);
    Q_EMIT media->errorOccurred(QMediaPlayer::ResourceError, QStringLiteral("Connection lost"));
    QTRY_VERIFY(!player.isOpen());
    QVERIFY(!player.isPlaying());
}

void MediaPlayerTest::soundReachesTheOutput()
{
    if (!m_sinkRunning)
        QFAIL("no private sound server (pulseaudio, parec) could be started here");
    QProcess recorder;
    QVERIFY(m_sink.startRecording(recorder));
    recorder.readAll();
    QByteArray recorded;
    connect(&recorder, &QProcess::readyReadStandardOutput, this,
            [&] { recorded += recorder.readAllStandardOutput(); });

    MediaPlayer player(m_worker);
    player.setFileName(path(QStringLiteral("tone.wav")));
    QVERIFY(finish(player.open()));
    player.play();
    // Half a second of the tone at 8 kHz gives thousands of loud samples; silence gives none.
    QTRY_VERIFY_WITH_TIMEOUT(loudSamples(recorded) > 1000, PlayTimeout);
    recorder.kill();
    recorder.waitForFinished(5000);
}

QTEST_GUILESS_MAIN(MediaPlayerTest)
#include "tst_mediaplayer.moc"
