#pragma once

#include <QtGlobal>

#include <vector>

namespace audioout {

// A fixed-size byte ring between the producer and the output; not locked.
class PcmRing {
public:
    explicit PcmRing(qint64 capacity) : m_bytes(size_t(capacity)) {}

    qint64 capacity() const { return qint64(m_bytes.size()); }
    qint64 fill() const { return m_fill; }
    qint64 room() const { return capacity() - m_fill; }

    qint64 push(const char* data, qint64 size);
    qint64 pop(char* data, qint64 size);  // a null `data` drops the bytes
    void clear() { m_read = m_fill = 0; }

private:
    std::vector<char> m_bytes;
    qint64 m_read = 0;
    qint64 m_fill = 0;
};

}  // namespace audioout
