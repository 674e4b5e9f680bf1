#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

// The request is two lines, the startup id and the activation token, each possibly empty; the
// answer is one line. Anything longer than this is not a request of ours.
constexpr qsizetype MaxRequest = 4096;
const QByteArray Answer = QByteArrayLiteral("ok\n");

QString runtimeName(const QString& settingsPath, const char* suffix)
{
    const QByteArray key = QFileInfo(settingsPath).absoluteFilePath().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/quillstead-") + QString::fromLatin1(hash.left(16)) +
           QLatin1String(suffix);
}

} // namespace

SingleInstance::SingleInstance(const QString& settingsPath, QObject* parent)
    : QObject(parent)
    , m_lockPath(runtimeName(settingsPath, ".lock"))
    , m_socketPath(runtimeName(settingsPath, ".socket"))
    , m_lock(m_lockPath)
{
    // Only a lock whose process is gone is stale: a tool may run for weeks.
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
}

SingleInstance::Outcome SingleInstance::start(const Tokens& tokens, int timeoutMs)
{
    if (m_lock.tryLock(0))
        return Outcome::First;
    return forward(tokens, timeoutMs) ? Outcome::Forwarded : Outcome::NoAnswer;
}

void SingleInstance::listen()
{
    // Holding the lock, a socket file left by a killed tool is ours to replace.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server.listen(m_socketPath))
        qWarning("cannot listen on %s: %s", qPrintable(m_socketPath),
                 qPrintable(m_server.errorString()));
}

void SingleInstance::release()
{
    m_server.close();
    m_lock.unlock();
}

bool SingleInstance::forward(const Tokens& tokens, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The holder may not be listening yet: it starts once its window is built.
    for (;;) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(tokens.startupId + '\n' + tokens.activationToken + '\n');
    QByteArray reply;
    while (!reply.contains('\n')) {
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(int(deadline.remainingTime()));
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        reply += socket.readAll();
    }
    return reply == Answer;
}

void SingleInstance::answer()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > MaxRequest) {
                socket->abort();
                return;
            }
            const QList<QByteArray> lines = socket->peek(MaxRequest).split('\n');
            if (lines.size() < 3)
                return; // both lines not there yet
            socket->readAll();
            emit activationRequested(Tokens{lines[0], lines[1]});
            socket->write(Answer);
            socket->disconnectFromServer();
        });
    }
}
