#pragma once

#include <QObject>
#include <QString>

// The one sound player of the program: closed, or open with one sound that plays in the
// background.
class MediaPlayer : public QObject
{
    Q_OBJECT

public:
    explicit MediaPlayer(QObject* parent = nullptr);
    ~MediaPlayer() override;

    void setFileName(const QString& fileName);
    const QString& fileName() const { return m_fileName; }

    // Closes an open sound first; raises an Error with the media system's text on failure,
    // leaving the player closed.
    void open();
    // Starts the open sound from its beginning and returns at once; raises when none is open.
    void play();
    // Stops and releases an open sound; never raises.
    void close();

    bool isOpen() const { return m_open; }

private:
    QString m_fileName;
    bool m_open = false;
};
