#include "platform/MediaPlayer.h"

#include "model/Error.h"

MediaPlayer::MediaPlayer(QObject* parent) : QObject(parent) {}

MediaPlayer::~MediaPlayer() = default;

void MediaPlayer::setFileName(const QString& fileName)
{
    m_fileName = fileName;
}

void MediaPlayer::open()
{
    close();
    throw Error(QStringLiteral("Sound playback is not available"));
}

void MediaPlayer::play()
{
    if (!m_open)
        throw Error(QStringLiteral("No sound is open"));
}

void MediaPlayer::close()
{
    m_open = false;
}
