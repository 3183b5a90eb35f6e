/*
 * Runs a small HTTP server on a background thread, one connection at a time. The constructor opens
 * the listener and then starts the thread; Serve waits for a client, and HandleConnection reads
 * the request, records it, calls the handler and sends its bytes. The recorded requests are shared
 * with the test's thread under m_mutex, and m_stopping ends the waiting loops.
 */
#include "tests/net/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

constexpr int kPollMs = 20;
constexpr int kRequestWaitMs = 2000;

int ListenOnLoopback(int& port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        throw std::runtime_error("socket");
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back once bind has
    // succeeded.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, 8) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener);
        throw std::runtime_error("bind/listen");
    }
    port = ntohs(address.sin_port);
    return listener;
}

bool WaitReadable(int fd, int timeoutMs)
{
    pollfd waiting {fd, POLLIN, 0};
    // A timeout (0) and a failed poll (-1) both count as not readable.
    return ::poll(&waiting, 1, timeoutMs) > 0;
}

}  // namespace

LocalHttpServer::LocalHttpServer(Handler handler) : m_handler(std::move(handler))
{
    // The listener and port are set before the thread starts, since Serve uses m_listener straight
    // away.
    m_listener = ListenOnLoopback(m_port);
    m_thread = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer()
{
    // The flag must be set before join, or Serve would never return. The listener is closed last
    // because the thread may still be polling it.
    m_stopping = true;
    m_thread.join();
    ::close(m_listener);
}

QString LocalHttpServer::Url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

std::vector<QByteArray> LocalHttpServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

QByteArray LocalHttpServer::Answer(const QByteArray& body, const QByteArray& status,
                                   const QByteArray& headers)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\n" + headers + "\r\n" + body;
}

void LocalHttpServer::Serve()
{
    while (!m_stopping) {
        // The short wait lets an idle server notice m_stopping within about 20 ms.
        if (!WaitReadable(m_listener, kPollMs))
            continue;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        HandleConnection(connection);
        ::close(connection);
    }
}

void LocalHttpServer::HandleConnection(int connection)
{
    const QByteArray request = ReadRequest(connection);
    {
        std::lock_guard lock(m_mutex);
        // Recorded before the answer goes out, so a client that has its answer can already find
        // its request in Requests().
        m_requests.push_back(request);
    }
    const Reply reply = m_handler(request);
    qsizetype sent = 0;
    while (sent < reply.bytes.size()) {
        // One send may take just part of the bytes, so the loop resumes at `sent`. MSG_NOSIGNAL
        // turns a vanished client into an error return instead of a SIGPIPE.
        const ssize_t now = ::send(connection, reply.bytes.constData() + sent,
                                   static_cast<size_t>(reply.bytes.size() - sent), MSG_NOSIGNAL);
        if (now <= 0)
            break;
        sent += now;
    }
    if (reply.silent)
        HoldOpen(connection);
    else
        ::shutdown(connection, SHUT_WR);
}

// Keeps the connection open without a word until the client gives up or the
// server stops.
void LocalHttpServer::HoldOpen(int connection) const
{
    char byte;
    while (!m_stopping) {
        if (WaitReadable(connection, kPollMs) && ::recv(connection, &byte, 1, 0) <= 0)
            return;
    }
}

// The request up to its blank line, and its body when it announces one.
QByteArray LocalHttpServer::ReadRequest(int connection) const
{
    QByteArray request;
    // -1 means the blank line has not been seen yet.
    qsizetype expected = -1;
    while (expected < 0 || request.size() < expected) {
        if (!WaitReadable(connection, kRequestWaitMs))
            break;
        char chunk[4096];
        const ssize_t now = ::recv(connection, chunk, sizeof chunk, 0);
        if (now <= 0)
            break;
        request.append(chunk, now);
        const qsizetype headerEnd = request.indexOf("\r\n\r\n");
        if (expected < 0 && headerEnd >= 0) {
            qsizetype bodyLength = 0;
            const qsizetype field = request.indexOf("Content-Length: ");
            if (field >= 0 && field < headerEnd)
                bodyLength = request.mid(field + 16, request.indexOf("\r\n", field) - field - 16).toLongLong();
            // With the blank line found at 50 and a Content-Length of 10, reading goes on to 50 +
            // 4 + 10 = 64 bytes.
            expected = headerEnd + 4 + bodyLength;
        }
    }
    return request;
}

int UnusedLocalPort()
{
    int port = 0;
    const int listener = ListenOnLoopback(port);
    ::close(listener);
    return port;
}
