// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProcess>
#include <QString>

// A private sound server with one silent output whose monitor can be recorded, so a test hears
// what it played without a sound card and without reaching the user's speakers or sound
// settings. Start it before anything of the media system runs: it points this process at itself.
class NullSink
{
public:
    ~NullSink();

    // False when no server can run here; sounds then go wherever the system sends them.
    bool start(const QString& dir);
    void stop();

    // Records the output as 16-bit mono samples at 8 kHz; live once the first data arrived.
    bool startRecording(QProcess& recorder) const;

private:
    QProcess m_server;
    QProcess m_keeper;
    QString m_recorder;
    QProcessEnvironment m_environment;
};
