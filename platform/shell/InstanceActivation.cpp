/*
 * Runs both ends of the channel between a second start and the running instance. In the running
 * instance, Listen opens the socket, OnNewConnection wires up each connection, and ReadRequest
 * parses whatever has arrived and ends in a signal or an abort. In the second start, the static
 * calls AskRunningInstance and HandOver connect to the same path, derived from the name by
 * SocketPathFor, and block without an event loop. Both sides share the request constants, so the
 * wire format is changed in one place.
 */
#include "platform/shell/InstanceActivation.h"

#include "platform/shell/SingleInstanceLock.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace shell {

namespace {

const QByteArray kActivateRequest = QByteArrayLiteral("activate\n");
const QByteArray kOpenRequest = QByteArrayLiteral("open ");
const QByteArray kOpenTaken = QByteArrayLiteral("ok\n");
constexpr int kReadTimeoutMs = 2000;
// The longest line accepted, "open 1048576" with its newline, is 13 bytes, so 32 bytes without a
// newline can't begin a valid request.
constexpr int kMaxHeaderBytes = 32;
// A few thousand paths; a longer list is no file manager's.
constexpr qint64 kMaxOpenBytes = 1 << 20;
constexpr int kConnectRetryMs = 100;

QString SocketPathFor(const QString& name)
{
    return InstanceFilePath(name) + QStringLiteral(".socket");
}

// The paths of an "open" request's data; empty names are no paths.
QStringList PathsFrom(const QByteArray& data)
{
    QStringList paths;
    for (const QByteArray& path : data.split('\0')) {
        if (!path.isEmpty())
            paths << QString::fromUtf8(path);
    }
    return paths;
}

// Kept at 0 or above because Qt's waitFor calls take a negative timeout as no limit.
int Remaining(const QDeadlineTimer& deadline)
{
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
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
    // A leftover socket file would make listen fail on Unix, but this would also remove the socket
    // of a live instance, hence the need to hold the lock.
    QLocalServer::removeServer(m_path);
    return m_server->listen(m_path);
}

void InstanceActivation::OnNewConnection()
{
    while (QLocalSocket* connection = m_server->nextPendingConnection()) {
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        // A peer that never completes its request is not waited for.
        QTimer::singleShot(kReadTimeoutMs, connection, &QLocalSocket::abort);
        // A request may come in pieces, so ReadRequest runs again on each arrival until it returns
        // true; disconnecting then keeps later bytes from being taken as a second request.
        connect(connection, &QLocalSocket::readyRead, this, [this, connection] {
            if (ReadRequest(connection))
                disconnect(connection, &QLocalSocket::readyRead, this, nullptr);
        });
    }
}

bool InstanceActivation::ReadRequest(QLocalSocket* connection)
{
    // Peeking leaves the bytes in the buffer, so an incomplete request is parsed again from its
    // start next time.
    const QByteArray head = connection->peek(kMaxHeaderBytes);
    const qsizetype lineEnd = head.indexOf('\n');
    if (lineEnd < 0 && head.size() < kMaxHeaderBytes)
        return false;  // the request's first line is still on its way
    const QByteArray line = head.left(lineEnd + 1);
    if (line == kActivateRequest) {
        connection->abort();
        emit activationRequested();
        return true;
    }
    bool isNumber = false;
    const qint64 size = line.startsWith(kOpenRequest)
        ? line.mid(kOpenRequest.size(), lineEnd - kOpenRequest.size()).toLongLong(&isNumber) : -1;
    if (!isNumber || size < 0 || size > kMaxOpenBytes) {
        connection->abort();  // not a request of this program
        return true;
    }
    // For "/a" and "/b" the data is 6 bytes and the line "open 6" with its newline is 7, so
    // nothing is consumed before 13 bytes are there.
    if (connection->bytesAvailable() < line.size() + size)
        return false;
    connection->skip(line.size());
    const QStringList paths = PathsFrom(connection->read(size));
    connection->write(kOpenTaken);
    // Unlike abort, this lets the pending answer go out before the connection closes.
    connection->disconnectFromServer();
    emit openRequested(paths);
    return true;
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

bool InstanceActivation::HandOver(const QString& name, const QStringList& paths, int timeoutMs)
{
    // One deadline covers connecting, sending and the answer: if connecting took 9000 of 15000 ms,
    // 6000 are left for the rest.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(SocketPathFor(name));
        if (socket.waitForConnected(Remaining(deadline)))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kConnectRetryMs);
    }
    QByteArray data;
    for (const QString& path : paths)
        data += path.toUtf8() + '\0';
    socket.write(kOpenRequest + QByteArray::number(data.size()) + '\n' + data);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(Remaining(deadline)))
            return false;
    }
    // A timeout or a closed connection leaves the loop with too few bytes, and the comparison
    // below then gives false.
    while (socket.bytesAvailable() < kOpenTaken.size()) {
        if (!socket.waitForReadyRead(Remaining(deadline)))
            break;
    }
    return socket.read(kOpenTaken.size()) == kOpenTaken;
}

}  // namespace shell
