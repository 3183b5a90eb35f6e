#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace dvd {

// A bounded queue between the navigation thread and a decoding thread.
// `push` waits while the queue is full, `pop` while it is empty; both give
// up when the queue is closed. `clear` empties it and wakes the producer.
template <typename Item>
class WorkQueue {
public:
    explicit WorkQueue(size_t limit) : m_limit(limit) {}

    bool push(Item item)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_closed || m_items.size() < m_limit; });
        if (m_closed)
            return false;
        m_items.push_back(std::move(item));
        m_changed.notify_all();
        return true;
    }

    // Waits up to `timeout` for an item.
    template <typename Duration>
    std::optional<Item> pop(Duration timeout)
    {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, timeout, [this] { return m_closed || !m_items.empty(); }) || m_items.empty())
            return std::nullopt;
        Item item = std::move(m_items.front());
        m_items.pop_front();
        m_changed.notify_all();
        return item;
    }

    // Waits until the consumer has taken everything (or `timeout` passed).
    template <typename Duration>
    bool waitEmpty(Duration timeout)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [this] { return m_closed || m_items.empty(); });
    }

    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_items.clear();
        m_changed.notify_all();
    }

    void close()
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
    }

    void reopen()
    {
        std::lock_guard lock(m_mutex);
        m_closed = false;
    }

    size_t size() const
    {
        std::lock_guard lock(m_mutex);
        return m_items.size();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Item> m_items;
    size_t m_limit;
    bool m_closed = false;
};

}  // namespace dvd
