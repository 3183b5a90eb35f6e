/*
 * Walks a borrowed byte span with a shared cursor made of a byte position and a bit offset. Bit
 * reads consume each byte from its top bit down, while byte-sized reads first drop the rest of a
 * half-used byte. The overrun flag is set here and never cleared, so a caller may read several
 * fields in a row and test it once afterwards.
 */
#include "platform/flash/swf/SwfBitReader.h"

#include <cstring>

namespace flash {

uint8_t SwfBitReader::u8()
{
    align();
    if (m_pos >= m_data.size()) {
        m_overrun = true;
        return 0;
    }
    return m_data[m_pos++];
}

uint16_t SwfBitReader::u16()
{
    // The low byte is read in its own statement because C++ leaves the operand order of | open.
    // Bytes 34 12 give 0x1234.
    const uint16_t low = u8();
    return static_cast<uint16_t>(low | (u8() << 8));
}

uint32_t SwfBitReader::u32()
{
    const uint32_t low = u16();
    return low | (static_cast<uint32_t>(u16()) << 16);
}

float SwfBitReader::f32()
{
    const uint32_t bits = u32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t SwfBitReader::encodedU32()
{
    // Seven bits per byte, lowest group first: AC 02 gives 0x2C + (2 << 7) = 300. The shift limit
    // stops after five bytes even if the last still has its top bit set.
    uint32_t value = 0;
    for (unsigned shift = 0; shift < 35; shift += 7) {
        const uint8_t byte = u8();
        value |= static_cast<uint32_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    return value;
}

uint32_t SwfBitReader::ubits(unsigned count)
{
    uint32_t value = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (m_pos >= m_data.size()) {
            m_overrun = true;
            value <<= 1;
            continue;
        }
        const unsigned bit = (m_data[m_pos] >> (7 - m_bit)) & 1u;
        value = (value << 1) | bit;
        if (++m_bit == 8) {
            m_bit = 0;
            ++m_pos;
        }
    }
    return value;
}

int32_t SwfBitReader::sbits(unsigned count)
{
    if (count == 0)
        return 0;
    const uint32_t raw = ubits(count);
    // Sign extension: five bits 11110 read as 30, and filling the upper bits makes that -2. A
    // count of 32 needs no filling, and shifting by 32 would be undefined.
    if (count < 32 && (raw & (1u << (count - 1))))
        return static_cast<int32_t>(raw | (~0u << count));
    return static_cast<int32_t>(raw);
}

std::span<const uint8_t> SwfBitReader::bytes(size_t count)
{
    align();
    if (count > remaining()) {
        m_overrun = true;
        count = remaining();
    }
    auto result = m_data.subspan(m_pos, count);
    m_pos += count;
    return result;
}

std::span<const uint8_t> SwfBitReader::cstring()
{
    align();
    const size_t start = m_pos;
    while (m_pos < m_data.size() && m_data[m_pos] != 0)
        ++m_pos;
    auto text = m_data.subspan(start, m_pos - start);
    if (m_pos < m_data.size())
        ++m_pos;
    else
        m_overrun = true;
    return text;
}

void SwfBitReader::seek(size_t position)
{
    m_bit = 0;
    if (position > m_data.size()) {
        m_overrun = true;
        position = m_data.size();
    }
    m_pos = position;
}

}  // namespace flash
