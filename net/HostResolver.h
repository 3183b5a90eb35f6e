#pragma once

#include "net/Deadline.h"

#include <sys/socket.h>

#include <QByteArray>

#include <vector>

namespace net {

struct SocketAddress {
    int family = 0;
    sockaddr_storage address {};
    socklen_t length = 0;
};

// The addresses of `host` at `port`, in the resolver's order; empty when the
// name does not resolve before the deadline. A numeric address is taken as it
// stands; a name is looked up on a helper thread, so a resolver that does not
// answer cannot hold the caller beyond the deadline.
std::vector<SocketAddress> ResolveHost(const QByteArray& host, int port, const Deadline& deadline);

}  // namespace net
