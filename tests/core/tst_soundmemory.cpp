// SPDX-License-Identifier: GPL-3.0-or-later

#include "NullSink.h"
#include "SoundFiles.h"

#include "platform/MediaPlayer.h"
#include "platform/Worker.h"

#include <QTemporaryDir>
#include <QTest>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <cstddef>
// The sanitizers' allocator takes malloc's place in their builds; GCC ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {
constexpr int PlayTimeout = 15000;

// The bytes the allocator has handed out and not had back, in every thread: exact, where the
// resident size also moves with the pages the kernel maps in and the allocator gives back.
qint64 heapInUse()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = ::mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}
} // namespace

class SoundMemoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void soundFiredAgainKeepsLittleMemory();

private:
    // One firing's sound, as the monitor plays it: open, play, and the sound's end. The waits
    // leave nothing behind, so that what grows is the player's.
    void fire(MediaPlayer& player);

    QTemporaryDir m_dir;
    NullSink m_sink;
    Worker m_worker;
};

void SoundMemoryTest::fire(MediaPlayer& player)
{
    Task<bool> opening = player.open();
    QTRY_VERIFY_WITH_TIMEOUT(opening.done(), PlayTimeout);
    QVERIFY(opening.await_resume());
    player.play();
    QVERIFY(player.isPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), PlayTimeout);
}

// A short sound fired hundreds of times, as a firing at every tick plays it. Loaded anew at each
// firing, it kept about 1.3 kB a play of the media system's memory for good (the stream's tags,
// requests to the sound server); played again from what is loaded, about 0.4 kB a play remain,
// which GStreamer's PulseAudio sink leaves at each start and nothing here can reach.
void SoundMemoryTest::soundFiredAgainKeepsLittleMemory()
{
    QVERIFY2(m_sink.start(m_dir.filePath(QStringLiteral("sink"))),
             "a private sound server (pulseaudio, parec) is needed");
    const QString file = m_dir.filePath(QStringLiteral("beep.wav"));
    QVERIFY(writeWav(file, 0.02, 440));
    MediaPlayer player(m_worker);
    player.setFileName(file);
    // The media system's caches and the sound server's connection fill at the first sounds.
    for (int i = 0; i < 20 && !QTest::currentTestFailed(); ++i)
        fire(player);
    const qint64 before = heapInUse();
    constexpr int plays = 250;
    for (int i = 0; i < plays && !QTest::currentTestFailed(); ++i)
        fire(player);
    if (QTest::currentTestFailed())
        return;
    const qint64 grown = heapInUse() - before;
    qInfo("%d plays: the heap grew by %lld bytes, %lld a play", plays, grown, grown / plays);
    QVERIFY2(grown < plays * 768, qPrintable(QStringLiteral("%1 bytes a play").arg(grown / plays)));
}

QTEST_GUILESS_MAIN(SoundMemoryTest)
#include "tst_soundmemory.moc"
