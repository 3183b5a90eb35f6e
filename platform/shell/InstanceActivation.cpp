#include "platform/shell/InstanceActivation.h"

#include "platform/shell/SingleInstanceLock.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace shell {

namespace {

const QByteArray kActivateRequest = QByteArrayLiteral("activate\n");
constexpr int kReadTimeoutMs = 2000;

QString SocketPathFor(const QString& name)
{
    return InstanceFilePath(name) + QStringLiteral(".socket");
}

}  // namespace

InstanceActivation::InstanceActivation(const QString& name, QObject* parent)
    : QObject(parent), m_path(SocketPathFor(name)), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceActivation::OnNewConnection);
}

InstanceActivation::~InstanceActivation() = default;

bool InstanceActivation::Listen()
{
    QLocalServer::removeServer(m_path);
    return m_server->listen(m_path);
}

void InstanceActivation::OnNewConnection()
{
    while (QLocalSocket* connection = m_server->nextPendingConnection()) {
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        // A peer that never sends its request is not waited for.
        QTimer::singleShot(kReadTimeoutMs, connection, &QLocalSocket::abort);
        connect(connection, &QLocalSocket::readyRead, this, [this, connection] {
            if (connection->bytesAvailable() < kActivateRequest.size())
                return;
            const bool asked = connection->read(kActivateRequest.size()) == kActivateRequest;
            connection->abort();
            if (asked)
                emit activationRequested();
        });
    }
}

bool InstanceActivation::AskRunningInstance(const QString& name, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(SocketPathFor(name));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kActivateRequest);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}

}  // namespace shell
