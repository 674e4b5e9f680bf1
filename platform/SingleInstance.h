// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

// One running tool per settings file, the file as its links resolve. The first start holds a lock
// in a folder only the user may enter, and listens on a local socket beside it; a later start
// hands the running tool its launcher's activation tokens and ends, touching no file. A lock left
// by a killed tool is taken over.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        First,     // this is the running tool now
        Forwarded, // the running tool took the request
        NoAnswer,  // a tool runs but did not answer in time
        NoLock,    // no lock could be made: this start runs, but no later one can find it
    };

    // What a launcher hands a program so the window manager lets its window take the focus.
    struct Tokens
    {
        QByteArray startupId;       // DESKTOP_STARTUP_ID (X11)
        QByteArray activationToken; // XDG_ACTIVATION_TOKEN (Wayland)
    };

    explicit SingleInstance(const QString& settingsPath, QObject* parent = nullptr);

    // Takes the lock (First), or asks the tool holding it to come forward: Forwarded once it has
    // answered, NoAnswer when it has not within timeoutMs. NoLock, at once, when there is no
    // private folder for the lock or the lock file cannot be made there.
    Outcome start(const Tokens& tokens, int timeoutMs = 5000);

    // Once First, takes requests from later starts: call it when activationRequested has its
    // receiver. A later start meanwhile waits for it, within its timeout. Without the lock it
    // does nothing.
    void listen();

    // Stops listening and gives the lock up, removing the socket and the lock file: the next
    // start is the running tool, even while this process is still ending.
    void release();

    // The lock file and the socket, named after the settings file's real path: in the session's
    // runtime folder when it is private (the user's, mode 0700), else in "quillstead" in the
    // cache home, made so; both empty when neither is private.
    const QString& lockPath() const { return m_lockPath; }
    const QString& socketPath() const { return m_socketPath; }

signals:
    // A later start asks for the main window; the answer goes back once the handlers returned.
    void activationRequested(const SingleInstance::Tokens& tokens);

private:
    bool forward(const Tokens& tokens, int timeoutMs);
    void answer();

    QString m_lockPath;
    QString m_socketPath;
    QLockFile m_lock;
    QLocalServer m_server;
};
