// SPDX-License-Identifier: GPL-3.0-or-later

#include "NullSink.h"

#include "HelperProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

NullSink::~NullSink()
{
    stop();
}

bool NullSink::start(const QString& dir)
{
    const QString server = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    m_recorder = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (server.isEmpty() || m_recorder.isEmpty()) {
        qWarning("pulseaudio or parec is missing: no private sound output");
        return false;
    }
    const QString runtime = dir + QStringLiteral("/runtime");
    const QString home = dir + QStringLiteral("/home");
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString socket = dir + QStringLiteral("/pulse.sock");
    const QString address = QStringLiteral("unix:") + socket;
    const QString cookie = dir + QStringLiteral("/cookie");

    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("HOME"), home);
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    m_environment.insert(QStringLiteral("PULSE_COOKIE"), cookie);
    m_environment.remove(QStringLiteral("PULSE_SERVER"));
    m_server.setProcessEnvironment(m_environment);
    endWithTest(m_server);
    m_server.start(server,
                   {QStringLiteral("--daemonize=no"), QStringLiteral("-n"),
                    QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                    QStringLiteral("--log-level=error"),
                    QStringLiteral("--load=module-native-protocol-unix socket=") + socket +
                        QStringLiteral(" auth-anonymous=1"),
                    QStringLiteral("--load=module-null-sink sink_name=nullsink")});
    if (!m_server.waitForStarted(5000))
        return false;
    // It listens once its socket is there, unless it has ended first.
    const bool listening =
        QTest::qWaitFor(
            [&] { return m_server.state() != QProcess::Running || QFileInfo::exists(socket); },
            5000) &&
        m_server.state() == QProcess::Running;
    if (listening) {
        m_environment.insert(QStringLiteral("PULSE_SERVER"), address);
        qputenv("PULSE_SERVER", address.toUtf8());
        qputenv("PULSE_COOKIE", cookie.toUtf8());
        // Left to itself, a null sink that nothing asks for a short latency renders in blocks of
        // two seconds, and a new stream waits for the end of the current block before it plays:
        // a reader of its monitor that asks for 10 ms keeps the blocks short.
        m_keeper.setProcessEnvironment(m_environment);
        m_keeper.setStandardOutputFile(QProcess::nullDevice());
        m_keeper.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_keeper.start(m_recorder, {QStringLiteral("-d"), QStringLiteral("nullsink.monitor"),
                                    QStringLiteral("--raw"), QStringLiteral("--latency-msec=10")});
        if (m_keeper.waitForStarted(5000))
            return true;
        qWarning("the reader of the private sound output did not start");
    } else {
        qWarning("the private sound server did not start: %s",
                 m_server.readAllStandardError().constData());
    }
    stop();
    return false;
}

void NullSink::stop()
{
    m_keeper.kill();
    m_keeper.waitForFinished(5000);
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
    m_server.waitForFinished(5000);
}

bool NullSink::startRecording(QProcess& recorder) const
{
    endWithTest(recorder);
    recorder.setProcessEnvironment(m_environment);
    recorder.start(m_recorder, {QStringLiteral("-d"), QStringLiteral("nullsink.monitor"),
                                QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                                QStringLiteral("--rate=8000"), QStringLiteral("--channels=1"),
                                QStringLiteral("--latency-msec=20")});
    return recorder.waitForStarted(5000) && recorder.waitForReadyRead(5000);
}
