#pragma once

#include <algorithm>
#include <chrono>

namespace net {

// A point in time by which a network operation must be over.
class Deadline {
public:
    using Clock = std::chrono::steady_clock;

    explicit Deadline(std::chrono::milliseconds budget) : m_end(Clock::now() + budget) {}

    // Milliseconds left, for poll(); 0 once the deadline has passed.
    int RemainingMs() const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_end - Clock::now());
        return static_cast<int>(std::clamp<long long>(left.count(), 0, 24LL * 3600 * 1000));
    }
    bool Passed() const { return Clock::now() >= m_end; }
    Clock::time_point End() const { return m_end; }

private:
    Clock::time_point m_end;
};

}  // namespace net
