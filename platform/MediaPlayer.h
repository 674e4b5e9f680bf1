// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/SoundPlayer.h"
#include "platform/Task.h"
#include "platform/UniqueFd.h"
#include "platform/Worker.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>

class QAudioOutput;
class QBuffer;
class QMediaPlayer;

// The one sound player of the program: closed, or open with one sound that plays in the
// background. An open sound stays open after its end until the next open or a close.
class MediaPlayer : public QObject, public SoundPlayer
{
    Q_OBJECT

public:
    explicit MediaPlayer(Worker& worker, QObject* parent = nullptr);
    ~MediaPlayer() override;

    void setFileName(const QString& fileName) override;
    const QString& fileName() const { return m_fileName; }

    // Stops an open sound first, then reads the named file on the worker (a share may take its
    // time) and waits, briefly, until the media system has loaded it. Raises an Error with the
    // media system's text on failure, leaving the player closed. Gives false when a close or
    // another open took the player over meanwhile: the sound is then not this open's to play.
    Task<bool> open() override;
    // Starts the open sound from its beginning and returns at once; raises when none is open.
    void play() override;
    // Stops and releases an open sound; never raises.
    void close() override;

    bool isOpen() const { return m_open; }
    bool isPlaying() const;

private:
    // Ends the sound at once; the sound stays loaded.
    void stop();
    void release();
    void createPlayer();
    void discardPlayer();
    Task<QString> load(quint64 generation);
    void closeAfterLateError();

    Worker& m_worker;
    QString m_fileName;
    bool m_open = false;
    // The open sound, read whole: the media system plays it from memory, or a longer one from a
    // local copy, and never touches the share it came from.
    QByteArray m_sound;
    // The player holds m_sound, loaded without error: the same bytes play again without a load.
    bool m_loaded = false;
    QBuffer* m_buffer = nullptr;
    UniqueFd m_file;
    // The reads of each sound file.
    std::map<QString, Lane> m_reads;
    // Counts opens and closes, so that a wait learns that it was overtaken.
    quint64 m_generation = 0;
    // Built on the first open: building them costs tens of milliseconds.
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
};
