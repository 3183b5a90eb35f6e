#pragma once

#include <QString>

#include <chrono>

namespace dvd {

// Starts a disc's navigation in a child process before the player does:
// libdvdnav's virtual machine loops without end (or aborts) on some damaged
// navigation commands, and a disc it cannot start must not take the player
// with it. The child plays the disc's start as the graph would, for a
// bounded number of blocks and events; the disc passes when the child comes
// back within the limit.
class DvdStartTrial {
public:
    // The number of blocks and events the child reads.
    static constexpr int kEvents = 256;

    // False, with `error` set, when the start loops past `limit` or the
    // navigator dies on it.
    static bool passes(const QString& device, std::chrono::milliseconds limit, QString* error);
};

}  // namespace dvd
