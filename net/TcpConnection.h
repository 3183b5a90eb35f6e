#pragma once

#include "net/Deadline.h"
#include "net/UniqueFd.h"

#include <QByteArray>

#include <cstddef>

namespace net {

// One TCP connection with every wait bounded by a deadline. The socket is
// non-blocking; waits go through poll().
class TcpConnection {
public:
    enum class ReceiveStatus { Data, Closed, Error, TimedOut };

    // Connects to the first address of `host` that accepts before the deadline.
    // Returns false when the name does not resolve or no address accepts.
    bool Connect(const QByteArray& host, int port, const Deadline& deadline);

    // Sends every byte of `bytes`; false when the connection failed or the
    // deadline passed first.
    bool SendAll(const QByteArray& bytes, const Deadline& deadline);

    // Receives at most `capacity` bytes into `buffer`; `received` is set for Data.
    ReceiveStatus Receive(char* buffer, std::size_t capacity, std::size_t& received,
                          const Deadline& deadline);

    bool IsConnected() const { return m_socket.IsValid(); }

private:
    bool WaitFor(short events, const Deadline& deadline) const;

    UniqueFd m_socket;
};

}  // namespace net
