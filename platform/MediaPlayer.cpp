#include "platform/MediaPlayer.h"

#include "model/Error.h"
#include "platform/RawText.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Long enough for a local file to load, short enough that a sound on a slow share does not hold
// up the firing; a sound still loading then plays when it is ready.
constexpr int LoadWaitMilliseconds = 2000;
} // namespace

MediaPlayer::MediaPlayer(QObject* parent)
    : QObject(parent)
{
}

MediaPlayer::~MediaPlayer()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void MediaPlayer::setFileName(const QString& fileName)
{
    m_fileName = fileName;
}

bool MediaPlayer::open()
{
    close();
    const int fd = ::open(toRaw(m_fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR))
        throw Error(
            QCoreApplication::translate("MediaPlayer", "The sound file \"%1\" does not exist")
                .arg(m_fileName));
    struct stat status;
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        throw Error(
            QCoreApplication::translate("MediaPlayer", "The sound file \"%1\" cannot be read")
                .arg(m_fileName));
    }
    m_fd = fd;

    createPlayer();
    const quint64 generation = ++m_generation;
    // The system's default output may have changed since the last sound.
    m_output->setDevice(QMediaDevices::defaultAudioOutput());
    // The media system gets the file through the descriptor we hold: a name that is not UTF-8
    // would not survive its way there, as Qt makes every file URL text and back.
    const QString error =
        load(QUrl::fromLocalFile(QStringLiteral("/proc/self/fd/%1").arg(fd)), generation);
    if (generation != m_generation)
        return false;
    if (!error.isEmpty()) {
        close();
        discardPlayer();
        throw Error(error);
    }
    m_open = true;
    return true;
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
    ++m_generation;
    m_open = false;
    if (m_player && !m_player->source().isEmpty()) {
        m_player->stop();
        m_player->setSource(QUrl());
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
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

// The media system loads on its own time and reports through the event loop, so the wait runs a
// local loop; timers keep firing inside it, and a nested firing may close or reopen the player.
// Reports of an earlier source may still arrive during the wait, so the outcome is decided by
// the status of this load; the first error seen only lends its text.
QString MediaPlayer::load(const QUrl& source, quint64 generation)
{
    QString error;
    QEventLoop loop;
    const auto takeError = connect(m_player, &QMediaPlayer::errorOccurred, &loop,
                                   [&](QMediaPlayer::Error, const QString& text) {
                                       if (error.isEmpty())
                                           error = text;
                                   });
    const auto stopOnStatus = connect(m_player, &QMediaPlayer::mediaStatusChanged, &loop,
                                      [&](QMediaPlayer::MediaStatus status) {
                                          if (status != QMediaPlayer::LoadingMedia)
                                              loop.quit();
                                      });
    m_player->setSource(source);
    if (m_player->mediaStatus() == QMediaPlayer::LoadingMedia) {
        QTimer::singleShot(LoadWaitMilliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }
    disconnect(takeError);
    disconnect(stopOnStatus);
    if (generation != m_generation)
        return {};
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::InvalidMedia:
    case QMediaPlayer::NoMedia:
        break;
    case QMediaPlayer::LoadingMedia:
        // Still loading after the wait: it plays when ready, unless it already went wrong.
        return error;
    default:
        return {};
    }
    return error.isEmpty() ? QCoreApplication::translate("MediaPlayer",
                                                         "The sound file \"%1\" cannot be played")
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
