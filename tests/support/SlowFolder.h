// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "HelperProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// A folder served over FUSE by tests/slowfs.py whose listing takes delayMs in all, or never
// comes (Hang::Listing), or whose entries never answer at all (Hang::Entries), as a share over a
// slow or dead link; or whose opening or reading fails while the test says so (setFailing), as a
// share whose server has gone. Counts the listings started in it.
class SlowFolder
{
public:
    enum class Hang
    {
        Nothing,
        Listing,
        Entries
    };

    SlowFolder(int entries, int delayMs, Hang hang = Hang::Nothing, const QStringList& more = {})
    {
        QStringList arguments{
            QStringLiteral(SLOWFS_SCRIPT), path(),
            QStringLiteral("--entries"),   QString::number(entries),
            QStringLiteral("--delay-ms"),  QString::number(delayMs),
            QStringLiteral("--count"),     m_dir.filePath(QStringLiteral("count")),
            QStringLiteral("--hangs"),     m_dir.filePath(QStringLiteral("hangs"))};
        arguments << QStringLiteral("--fail-opendir") << failFlag(Listing::Opening)
                  << QStringLiteral("--fail-readdir") << failFlag(Listing::Reading);
        if (hang == Hang::Listing)
            arguments << QStringLiteral("--hang");
        else if (hang == Hang::Entries)
            arguments << QStringLiteral("--hang-entries");
        arguments << more;
        QDir().mkpath(path());
        const QString log = m_dir.filePath(QStringLiteral("server.log"));
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.setStandardOutputFile(log);
        endWithTest(m_server);
        m_server.start(QStringLiteral("/usr/bin/python3"), arguments);
        const QDeadlineTimer deadline(20000);
        while (!isMounted() && !deadline.hasExpired() && m_server.state() != QProcess::NotRunning)
            QThread::msleep(20);
        if (!isMounted()) {
            QFile output(log);
            qWarning("the share did not mount: %s",
                     output.open(QIODevice::ReadOnly) ? output.readAll().constData() : "");
        }
    }

    // A server with a request it never answers would wait for it for ever, so it is ended, not
    // asked to stop, and first: until then a child of this process, the unmount's too, may wait at
    // its start for a descriptor on the share to close. The killed server's share is unmounted
    // soon after by itself; here at once, before its folder is removed.
    ~SlowFolder()
    {
        kill();
        QProcess::execute(
            QStringLiteral("fusermount3"),
            {QStringLiteral("-u"), QStringLiteral("-z"), QStringLiteral("-q"), path()});
    }

    // Ends the server as a crash would: the requests it leaves waiting fail, and so a thread held
    // in the share comes free, and the close of a file it never flushes returns.
    void kill()
    {
        m_server.kill();
        m_server.waitForFinished();
    }

    static bool available() { return QFile::exists(QStringLiteral("/dev/fuse")); }

    QString path() const { return m_dir.filePath(QStringLiteral("share")); }

    qint64 serverId() const { return m_server.processId(); }

    bool isMounted() const { return mounted(path()); }

    static bool mounted(const QString& path)
    {
        QFile mounts(QStringLiteral("/proc/self/mounts"));
        return mounts.open(QIODevice::ReadOnly) &&
               mounts.readAll().contains(' ' + path.toLocal8Bit() + ' ');
    }

    // How many listings have been started in the folder.
    int listings() const
    {
        QFile count(m_dir.filePath(QStringLiteral("count")));
        return count.open(QIODevice::ReadOnly) ? int(count.readAll().count('\n')) : 0;
    }

    enum class Listing
    {
        Opening,
        Reading
    };
    // From now on that step of a listing fails with EIO, or works again.
    void setFailing(Listing step, bool failing) const
    {
        QFile flag(failFlag(step));
        if (failing ? !flag.open(QIODevice::WriteOnly) : !flag.remove())
            qFatal("cannot switch the share's failure");
    }

    // How many requests the server has been asked and leaves unanswered.
    int hangs() const
    {
        QFile hangs(m_dir.filePath(QStringLiteral("hangs")));
        return hangs.open(QIODevice::ReadOnly) ? int(hangs.readAll().count('\n')) : 0;
    }

private:
    QString failFlag(Listing step) const
    {
        return m_dir.filePath(step == Listing::Opening ? QStringLiteral("fail-opendir")
                                                       : QStringLiteral("fail-readdir"));
    }

    QTemporaryDir m_dir;
    QProcess m_server;
};
