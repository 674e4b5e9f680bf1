// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

// The application title: names the tool, captions every error report, names the settings file
// and is the fallback name of the event log.
inline const QString ApplicationTitle = QStringLiteral("Quillstead");

// Ends the program with the status code. The event loop ends as usual; but while a worker's job
// is left, which a hung share may never let end, the process ends at once: every setting is
// written when it is made, so only the output streams need flushing. Its connections are shut
// down first, so the display and the session bus see the tool go even while the kernel still
// holds a thread stuck in a share; then the log lines of firings already decided
// (Worker::beginEnding) get a short while to be written, and the descriptors are closed.
void endProgram(int code);
// What must happen however the program ends, also when it ends at once: releasing the lock of
// the running tool, say. Runs once.
void atProgramEnd(std::function<void()> step);

// SIGTERM, SIGHUP (a logout) and SIGINT end the tool as Exit does: blocked in every thread, they
// are read on the event loop. blockExitSignals() must run before the first thread starts, so
// that no thread takes them the default way.
void blockExitSignals();

class ExitSignals : public QObject
{
    Q_OBJECT

public:
    explicit ExitSignals(QObject* parent = nullptr);
    ~ExitSignals() override;

Q_SIGNALS:
    void received(int signal);

private:
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};
