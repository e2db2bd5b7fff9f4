/*
 * Keeps one running program per user. claim takes a lock file, tries to hand over to an instance
 * already listening, and otherwise removes a stale socket and listens itself. Requests from later
 * starts are read by answerConnection, which answers "raise" and emits raiseRequested. The lock is
 * held only while claim runs, until its QLockFile goes out of scope.
 */
#include "app/ui/SingleInstance.h"

#include <unistd.h>

#include <QDir>
#include <QLocalSocket>

namespace dezimo {
namespace {

constexpr const char* kInstanceName = "DezimoRun";
constexpr QByteArrayView kRaiseRequest = "raise\n";
constexpr QByteArrayView kRaiseAnswer = "ok\n";
constexpr int kConnectTimeoutMs = 1000;
constexpr int kAnswerTimeoutMs = 2000;
constexpr int kLockTimeoutMs = 5000;

}  // namespace

QString instanceSocketPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder counts only if set, absolute and existing; otherwise uid 1000 gives
    // "<temp>/DezimoRun-1000".
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QDir(runtime).exists()) {
        return QDir(runtime).filePath(QString::fromLatin1(kInstanceName));
    }
    return QDir(QDir::tempPath()).filePath(QStringLiteral("%1-%2").arg(QString::fromLatin1(kInstanceName)).arg(::getuid()));
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::Role SingleInstance::claim() {
    const QString path = instanceSocketPath();
    QLockFile lock(path + QStringLiteral(".lock"));
    // Waits up to five seconds for a simultaneous start that holds the lock.
    if (!lock.tryLock(kLockTimeoutMs)) {
        m_error = QStringLiteral("cannot lock %1").arg(lock.fileName());
        return Role::Failed;
    }
    if (handOver(path)) {
        return Role::HandedOver;
    }
    // Reached only when nothing answered within the connect timeout, so a socket file here has no
    // listener.
    QLocalServer::removeServer(path);  // left by a run that did not end cleanly
    m_server = std::make_unique<QLocalServer>();
    // Only the same user may connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        m_error = QStringLiteral("cannot listen on %1: %2").arg(path, m_server->errorString());
        m_server.reset();
        return Role::Failed;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::answerConnection);
    return Role::First;
}

bool SingleInstance::handOver(const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(path);
    // No connection within one second means no running instance.
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        return false;
    }
    socket.write(kRaiseRequest.data(), kRaiseRequest.size());
    socket.waitForBytesWritten(kAnswerTimeoutMs);
    // The answer only confirms; a busy first instance still counts as running.
    socket.waitForReadyRead(kAnswerTimeoutMs);
    socket.disconnectFromServer();
    // Counts as handed over once connected, whether or not the answer arrived in time.
    return true;
}

void SingleInstance::answerConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                // A request is complete only with its "\n"; more than 64 bytes without one ends
                // the connection.
                if (socket->bytesAvailable() > 64) {
                    socket->abort();  // not one of ours
                }
                return;
            }
            // Anything but exactly "raise\n" is disconnected without an answer.
            if (socket->readLine(64) == kRaiseRequest) {
                socket->write(kRaiseAnswer.data(), kRaiseAnswer.size());
                socket->flush();
                emit raiseRequested();
            }
            socket->disconnectFromServer();
        });
    }
}

}  // namespace dezimo
