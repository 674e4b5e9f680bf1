// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Task.h"
#include "platform/UniqueFd.h"
#include "platform/Worker.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>
#include <set>

class QSocketNotifier;

// The command line that runs the program at path, as Commands splits it: the path as it is where
// it is one word, otherwise in double quotes, each of its quotes written as three. Raises an error
// for a path that no line names so: an empty one, or one with a NUL or a line break (a command
// line is one line of the settings).
QString commandLineFor(const QString& path);
// The program a command line names, its first word; empty for a line without words.
QString programOf(const QString& commandLine);

// Starts command lines as processes of their own, without waiting for them, and collects each
// one's exit status when it ends, so that no ended command stays a zombie. The first word names
// the program, looked for on PATH unless it holds a folder; double quotes group a word with
// spaces. No shell reads the line, so its syntax ($(...), ;, |, >) reaches the program as text.
// Each word reaches the program as the bytes it was read from (toRaw). The process runs in a
// session of its own with standard input, output and error as the tool's and no other
// descriptor.
//
// Starting a program waits until it has been loaded, which a program on a share that does not
// answer can make last for ever, so it happens on the worker. All running commands are watched
// through one descriptor on the event loop (a pidfd for each, in one epoll set): no thread waits
// for them.
class Commands : public QObject
{
public:
    explicit Commands(Worker& worker, QObject* parent = nullptr);
    ~Commands() override;

    // Whether the process started.
    Task<bool> start(const QString& commandLine);

    // Commands started and not yet collected.
    int running() const { return int(m_running.size()); }

private:
    void watch(UniqueFd pidfd);
    void collect();

    Worker& m_worker;
    // The starts of each program.
    std::map<QByteArray, Lane> m_starts;
    int m_epoll = -1;
    QSocketNotifier* m_notifier = nullptr;
    // The pidfd of each command that runs.
    std::set<int> m_running;
};
