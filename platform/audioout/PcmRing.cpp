/*
 * Copies bytes into and out of a circular buffer in at most two runs, moving no more than fits or
 * is there and returning that amount.
 */
#include "platform/audioout/PcmRing.h"

#include <algorithm>
#include <cstring>

namespace audioout {

qint64 PcmRing::push(const char* data, qint64 size)
{
    const qint64 taken = std::min(size, room());
    qint64 done = 0;
    while (done < taken) {
        const qint64 at = (m_read + m_fill) % capacity();
        // A run stops at the buffer's end: with capacity 10, read position 6 and fill 2, pushing 5
        // bytes writes 2 at position 8, then 3 at 0.
        const qint64 run = std::min(taken - done, capacity() - at);
        std::memcpy(m_bytes.data() + at, data + done, size_t(run));
        done += run;
        m_fill += run;
    }
    return taken;
}

qint64 PcmRing::pop(char* data, qint64 size)
{
    const qint64 given = std::min(size, m_fill);
    qint64 done = 0;
    while (done < given) {
        const qint64 run = std::min(given - done, capacity() - m_read);
        if (data)
            std::memcpy(data + done, m_bytes.data() + m_read, size_t(run));
        done += run;
        m_read = (m_read + run) % capacity();
        m_fill -= run;
    }
    return given;
}

}  // namespace audioout
