#pragma once

#include <QObject>
#include <QString>

class QAudioOutput;
class QMediaPlayer;
class QUrl;

// The one sound player of the program: closed, or open with one sound that plays in the
// background. An open sound stays open after its end until the next open or a close.
class MediaPlayer : public QObject
{
    Q_OBJECT

public:
    explicit MediaPlayer(QObject* parent = nullptr);
    ~MediaPlayer() override;

    void setFileName(const QString& fileName);
    const QString& fileName() const { return m_fileName; }

    // Closes an open sound first, then opens the named file and waits, briefly, until the media
    // system has loaded it. Raises an Error with the media system's text on failure, leaving the
    // player closed. Returns false when a close or another open took the player over while this
    // one waited: the sound is then not this open's to play.
    bool open();
    // Starts the open sound from its beginning and returns at once; raises when none is open.
    void play();
    // Stops and releases an open sound; never raises.
    void close();

    bool isOpen() const { return m_open; }
    bool isPlaying() const;

private:
    void createPlayer();
    void discardPlayer();
    QString load(const QUrl& source, quint64 generation);
    void closeAfterLateError();

    QString m_fileName;
    bool m_open = false;
    // The open sound's file, held from the open to the close.
    int m_fd = -1;
    // Counts opens and closes, so that a wait learns that it was overtaken.
    quint64 m_generation = 0;
    // Built on the first open: building them costs tens of milliseconds.
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
};
