// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/MediaPlayer.h"

#include "platform/Error.h"
#include "platform/RawText.h"
#include "platform/UniqueFd.h"
#include "platform/Worker.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <exception>
#include <memory>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Long enough for a local file to load, short enough that a sound the media system is slow to
// take does not hold up the firing; a sound still loading then plays when it is ready.
constexpr int LoadWaitMilliseconds = 2000;
// Sounds up to this size are read into memory; a longer one is copied to a file of its own.
constexpr qint64 InMemoryLimit = qint64(64) << 20;

struct SoundFile
{
    QByteArray bytes;
    UniqueFd copy; // set instead of the bytes for a long file
};

// A file without a name in the cache home, which the kernel removes with its last descriptor,
// however the tool ends. Network file systems (NFS, SMB, most FUSE ones) make no such files:
// where the cache home lies on one, or is missing, the copy is held in memory instead.
UniqueFd newCopy()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || QDir::isRelativePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    UniqueFd copy(::open(QFile::encodeName(cache).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC,
                         S_IRUSR | S_IWUSR));
    if (!copy)
        copy.reset(::memfd_create("quillstead-sound", MFD_CLOEXEC));
    return copy;
}

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size_t(size));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        size -= put;
    }
    return true;
}

// Runs on the worker: the open and the reads are where a share that does not answer holds up.
// The whole sound is brought here, to memory or to a local copy, so that neither this program's
// user-interface thread nor the media system ever reads the share, which may stop answering in
// the middle of a sound.
SoundFile readSound(const QString& fileName)
{
    UniqueFd fd(::open(toRaw(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd && (errno == ENOENT || errno == ENOTDIR))
        throw Error(
            QCoreApplication::translate("MediaPlayer", "The sound file \"%1\" does not exist")
                .arg(fileName));
    const auto unreadable = [&fileName] {
        return Error(
            QCoreApplication::translate("MediaPlayer", "The sound file \"%1\" cannot be read")
                .arg(fileName));
    };
    struct stat status;
    if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw unreadable();
    SoundFile sound;
    // Grown block by block, the bytes would pass through copies of up to half as much again.
    if (status.st_size <= InMemoryLimit)
        sound.bytes.reserve(status.st_size);
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw unreadable();
        if (got == 0)
            break;
        // A share's file may hold more than its size said.
        if (!sound.copy &&
            (status.st_size > InMemoryLimit || sound.bytes.size() + got > InMemoryLimit)) {
            sound.copy = newCopy();
            if (!sound.copy ||
                !writeAll(sound.copy.get(), sound.bytes.constData(), sound.bytes.size()))
                throw unreadable();
            sound.bytes = QByteArray();
        }
        if (!sound.copy)
            sound.bytes.append(block, got);
        else if (!writeAll(sound.copy.get(), block, got))
            throw unreadable();
    }
    return sound;
}

// Closing the last descriptor of a long sound's copy frees its blocks, which takes tens of
// milliseconds for a sound of a gigabyte or two.
void releaseOnWorker(Worker& worker, UniqueFd copy)
{
    if (copy)
        worker.post(
            {.work = [copy = std::make_shared<UniqueFd>(std::move(copy))] { copy->reset(); }});
}
} // namespace

MediaPlayer::MediaPlayer(Worker& worker, QObject* parent)
    : QObject(parent)
    , m_worker(worker)
{
}

MediaPlayer::~MediaPlayer() = default;

void MediaPlayer::setFileName(const QString& fileName)
{
    m_fileName = fileName;
}

Task<bool> MediaPlayer::open()
{
    // Only a sound in memory can be the same again; a copy is let go at once.
    if (m_loaded)
        stop();
    else
        close();
    const quint64 generation = m_generation;
    const QString fileName = m_fileName;
    SoundFile sound;
    std::exception_ptr failure;
    try {
        // A file on a share that does not answer is read once at a time, however often it is
        // asked for meanwhile.
        Lane& lane = m_reads.try_emplace(fileName, m_worker).first->second;
        auto reading = lane.run([fileName] { return readSound(fileName); });
        sound = co_await reading;
    } catch (...) {
        failure = std::current_exception();
    }
    // Overtaken while the file was read: the player is the newcomer's, whatever this read gave.
    if (generation != m_generation) {
        releaseOnWorker(m_worker, std::move(sound.copy));
        co_return false;
    }
    if (failure) {
        release();
        std::rethrow_exception(failure);
    }
    // The system's default output may have changed since the last sound.
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    // Each load leaves a little of the media system's memory behind for good (the stream's tags,
    // the sound server's requests), so a sound fired again plays from what is loaded.
    if (m_loaded && m_player->error() == QMediaPlayer::NoError && !sound.copy &&
        sound.bytes == m_sound) {
        m_output->setDevice(output);
        m_open = true;
        co_return true;
    }
    release();
    m_sound = std::move(sound.bytes);
    m_file = std::move(sound.copy);

    createPlayer();
    m_output->setDevice(output);
    const QString error = co_await load(generation);
    if (generation != m_generation)
        co_return false;
    if (!error.isEmpty()) {
        close();
        discardPlayer();
        throw Error(error);
    }
    m_loaded = !m_file;
    m_open = true;
    co_return true;
}

void MediaPlayer::play()
{
    if (!m_open)
        throw Error(QCoreApplication::translate("MediaPlayer", "No sound is open"));
    m_player->setPosition(0);
    m_player->play();
}

void MediaPlayer::close()
{
    stop();
    release();
}

void MediaPlayer::stop()
{
    ++m_generation;
    m_open = false;
    // A sound that has ended is stopped already; stopping again would start the sound server's
    // stream anew at the next play.
    if (m_player && m_player->playbackState() != QMediaPlayer::StoppedState)
        m_player->stop();
}

void MediaPlayer::release()
{
    m_loaded = false;
    if (m_player && (!m_player->source().isEmpty() || m_player->sourceDevice()))
        m_player->setSource(QUrl());
    delete std::exchange(m_buffer, nullptr);
    m_sound.clear();
    // After the media system has let go of the copy, so that this is its last descriptor.
    releaseOnWorker(m_worker, std::move(m_file));
}

bool MediaPlayer::isPlaying() const
{
    return m_open && m_player->playbackState() == QMediaPlayer::PlayingState;
}

void MediaPlayer::createPlayer()
{
    if (m_player)
        return;
    // Children go in the order they came, so the player never outlives its output.
    m_player = new QMediaPlayer(this);
    m_output = new QAudioOutput(this);
    m_player->setAudioOutput(m_output);
    // An error after a good open ends the sound. The media system may be in the middle of its own
    // work when it reports, so the close waits for the next pass of the event loop; by then the
    // report may belong to a sound that has already been replaced.
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this] { closeAfterLateError(); });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::InvalidMedia)
                    closeAfterLateError();
            });
}

// A player that failed keeps delivering the rest of its failure reports, and would fail the next
// sound with them; a fresh one starts clean.
void MediaPlayer::discardPlayer()
{
    delete m_player;
    m_player = nullptr;
    delete m_output;
    m_output = nullptr;
}

// The media system loads on its own time and reports through the event loop. Reports of an
// earlier source may still arrive meanwhile, so the outcome is decided by the status of this
// load; the first error seen only lends its text.
Task<QString> MediaPlayer::load(quint64 generation)
{
    QString error;
    Wake settled;
    // The connections go with this wait, however it ends.
    QObject listener;
    connect(m_player, &QMediaPlayer::errorOccurred, &listener,
            [&error](QMediaPlayer::Error, const QString& text) {
                if (error.isEmpty())
                    error = text;
            });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, &listener,
            [&settled](QMediaPlayer::MediaStatus status) {
                if (status != QMediaPlayer::LoadingMedia)
                    settled.wake();
            });
    if (m_file) {
        m_player->setSource(
            QUrl::fromLocalFile(QStringLiteral("/proc/self/fd/%1").arg(m_file.get())));
    } else {
        m_buffer = new QBuffer(&m_sound, this);
        m_buffer->open(QIODevice::ReadOnly);
        // Qt looks up the name given with the sound on this thread, and a share's name may not
        // answer: the root folder's cannot fail to. The sound's kind is told by its bytes.
        m_player->setSourceDevice(m_buffer, QUrl::fromLocalFile(QStringLiteral("/")));
    }
    if (m_player->mediaStatus() == QMediaPlayer::LoadingMedia) {
        QTimer::singleShot(LoadWaitMilliseconds, &listener, [&settled] { settled.wake(); });
        co_await settled;
    }
    if (generation != m_generation)
        co_return QString();
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::InvalidMedia:
    case QMediaPlayer::NoMedia:
        break;
    case QMediaPlayer::LoadingMedia:
        // Still loading after the wait: it plays when ready, unless it already went wrong.
        co_return error;
    default:
        co_return QString();
    }
    co_return error.isEmpty()
        ? QCoreApplication::translate("MediaPlayer", "The sound file \"%1\" cannot be played")
              .arg(m_fileName)
        : error;
}

void MediaPlayer::closeAfterLateError()
{
    if (!m_open)
        return;
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (m_open && generation == m_generation) {
                close();
                discardPlayer();
            }
        },
        Qt::QueuedConnection);
}
