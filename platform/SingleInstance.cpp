// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SingleInstance.h"

#include "platform/AtomicFile.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The request is two lines, the startup id and the activation token, each possibly empty; the
// answer is one line. Anything longer than this is not a request of ours.
constexpr qsizetype MaxRequest = 4096;
const QByteArray Answer = QByteArrayLiteral("ok\n");

const QLatin1String LockSuffix(".lock");

// A folder that only this user may enter, as the base directories ask of the runtime folder: not
// a link, owned by the effective user, mode 0700.
bool isPrivateFolder(const QString& path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 07777) == 0700;
}

// Each folder of path that is not there is made with mode 0700.
void makeFolders(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    for (qsizetype slash = name.indexOf('/', 1);; slash = name.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? name : name.left(slash);
        struct stat status = {};
        if (::stat(part.constData(), &status) != 0 && ::mkdir(part.constData(), 0700) != 0 &&
            errno != EEXIST)
            return;
        if (slash < 0)
            return;
    }
}

// The session's runtime folder, when it is private; it is the session's to make, so a missing
// one (a variable left from an ended session) is not made here. Otherwise a folder of the tool's
// own in the cache home. Empty when neither is private: another user could take or answer for
// the lock. Not QStandardPaths: it warns on standard error, makes a missing runtime folder, and
// falls back to one in the temporary folder that all users share.
QString lockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && !QDir::isRelativePath(runtime) && isPrivateFolder(runtime))
        return runtime;
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || QDir::isRelativePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    const QString folder = cache + QStringLiteral("/quillstead");
    makeFolders(folder);
    return isPrivateFolder(folder) ? folder : QString();
}

QString lockPathFor(const QString& settingsPath)
{
    const QString folder = lockFolder();
    if (folder.isEmpty())
        return {};
    const QByteArray key = QFile::encodeName(AtomicFile::realPath(settingsPath));
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
    return folder + QStringLiteral("/quillstead-") + QString::fromLatin1(hash.left(16)) +
           LockSuffix;
}

QString socketBeside(const QString& lockPath)
{
    return lockPath.isEmpty() ? QString()
                              : lockPath.chopped(LockSuffix.size()) + QStringLiteral(".socket");
}

} // namespace

SingleInstance::SingleInstance(const QString& settingsPath, QObject* parent)
    : QObject(parent)
    , m_lockPath(lockPathFor(settingsPath))
    , m_socketPath(socketBeside(m_lockPath))
    , m_lock(m_lockPath)
{
    // Only a lock whose process is gone is stale: a tool may run for weeks.
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
}

SingleInstance::Outcome SingleInstance::start(const Tokens& tokens, int timeoutMs)
{
    if (m_lockPath.isEmpty())
        return Outcome::NoLock;
    if (m_lock.tryLock(0))
        return Outcome::First;
    // Only a lock that another process holds stands for a running tool.
    if (m_lock.error() != QLockFile::LockFailedError)
        return Outcome::NoLock;
    return forward(tokens, timeoutMs) ? Outcome::Forwarded : Outcome::NoAnswer;
}

void SingleInstance::listen()
{
    if (!m_lock.isLocked())
        return;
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
