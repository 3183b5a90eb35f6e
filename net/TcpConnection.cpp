/*
 * Runs a non-blocking socket under a caller's deadline. Connect tries the resolved addresses in
 * turn until ConnectTo yields a socket; SendAll and Receive make the system call first and go to
 * WaitFor only when it would block, then repeat it. Each poll gets the time still left, so
 * interruptions and partial transfers do not extend the deadline.
 */
#include "net/TcpConnection.h"

#include "net/HostResolver.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace net {

namespace {

UniqueFd ConnectTo(const SocketAddress& address, const Deadline& deadline)
{
    UniqueFd socket(::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.IsValid())
        return {};
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address.address), address.length) == 0)
        return socket;
    if (errno != EINPROGRESS)
        return {};

    pollfd waiting { socket.Get(), POLLOUT, 0 };
    int ready;
    do {
        ready = ::poll(&waiting, 1, deadline.RemainingMs());
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return {};
    int error = 0;
    socklen_t length = sizeof error;
    // Writable means only that the attempt is over; SO_ERROR tells whether it succeeded.
    if (::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        return {};
    return socket;
}

}  // namespace

bool TcpConnection::Connect(const QByteArray& host, int port, const Deadline& deadline)
{
    m_socket.Reset();
    // The 0 that ParseUrl gives for an unusable port ends here, before any look-up.
    if (port <= 0 || port > 65535)
        return false;
    for (const SocketAddress& address : ResolveHost(host, port, deadline)) {
        if (deadline.Passed())
            break;
        m_socket = ConnectTo(address, deadline);
        if (m_socket.IsValid())
            return true;
    }
    return false;
}

bool TcpConnection::WaitFor(short events, const Deadline& deadline) const
{
    pollfd waiting { m_socket.Get(), events, 0 };
    for (;;) {
        const int ready = ::poll(&waiting, 1, deadline.RemainingMs());
        // poll also reports errors and hang-ups this way; the send or recv that follows brings out
        // which it was.
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool TcpConnection::SendAll(const QByteArray& bytes, const Deadline& deadline)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE, whose default action ends the process.
        const ssize_t now = ::send(m_socket.Get(), bytes.constData() + sent,
                                   static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (now > 0) {
            sent += now;
            continue;
        }
        if (now < 0 && errno == EINTR)
            continue;
        if (now < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}

TcpConnection::ReceiveStatus TcpConnection::Receive(char* buffer, std::size_t capacity,
                                                    std::size_t& received, const Deadline& deadline)
{
    for (;;) {
        const ssize_t now = ::recv(m_socket.Get(), buffer, capacity, 0);
        if (now > 0) {
            received = static_cast<std::size_t>(now);
            return ReceiveStatus::Data;
        }
        // A zero return means the peer closed only if `capacity` is not 0, so callers must ask for
        // at least one byte.
        if (now == 0)
            return ReceiveStatus::Closed;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return ReceiveStatus::Error;
        if (!WaitFor(POLLIN, deadline))
            return ReceiveStatus::TimedOut;
    }
}

}  // namespace net
