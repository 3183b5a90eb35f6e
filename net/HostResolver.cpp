/*
 * Resolves a host name within a deadline although getaddrinfo itself takes no time limit.
 * ResolveHost tries the name as a numeric address on the calling thread, then hands a real look-up
 * to a detached thread and waits for it. Both hold the same PendingLookup, so a thread that
 * finishes after the caller gave up still writes to live memory.
 */
#include "net/HostResolver.h"

#include <netdb.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace net {

namespace {

std::vector<SocketAddress> Lookup(const std::string& host, const std::string& service, int flags)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo* found = nullptr;
    std::vector<SocketAddress> addresses;
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0)
        return addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        SocketAddress address;
        address.family = entry->ai_family;
        std::memcpy(&address.address, entry->ai_addr, entry->ai_addrlen);
        address.length = entry->ai_addrlen;
        addresses.push_back(address);
    }
    ::freeaddrinfo(found);
    return addresses;
}

// Shared between the caller and the lookup thread; whoever finishes last frees it.
struct PendingLookup {
    std::mutex mutex;
    std::condition_variable finished;
    // Separate from `addresses`, because a failed look-up also finishes, with an empty list.
    bool done = false;
    std::vector<SocketAddress> addresses;
};

}  // namespace

std::vector<SocketAddress> ResolveHost(const QByteArray& host, int port, const Deadline& deadline)
{
    const std::string name = host.toStdString();
    const std::string service = std::to_string(port);
    if (name.empty())
        return {};
    std::vector<SocketAddress> numeric = Lookup(name, service, AI_NUMERICHOST | AI_NUMERICSERV);
    if (!numeric.empty())
        return numeric;

    auto pending = std::make_shared<PendingLookup>();
    std::thread([pending, name, service] {
        // Runs before the mutex is taken; under the lock it would keep the waiting caller from
        // returning at the deadline.
        std::vector<SocketAddress> addresses = Lookup(name, service, AI_NUMERICSERV);
        std::lock_guard lock(pending->mutex);
        pending->addresses = std::move(addresses);
        pending->done = true;
        pending->finished.notify_all();
    }).detach();

    std::unique_lock lock(pending->mutex);
    // The predicate covers a thread that finished before the wait began, as well as spurious
    // wake-ups.
    if (!pending->finished.wait_until(lock, deadline.End(), [&] { return pending->done; }))
        return {};
    return std::move(pending->addresses);
}

}  // namespace net
