#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace flash {

// Reads the little-endian bytes and big-endian bit fields of SWF records.
// Reading past the end never fails loudly: it yields zeros and sets overrun(),
// so a damaged tag decodes to something harmless that the caller can reject.
class SwfBitReader {
public:
    explicit SwfBitReader(std::span<const uint8_t> data) : m_data(data) {}

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int16_t s16() { return static_cast<int16_t>(u16()); }
    int32_t s32() { return static_cast<int32_t>(u32()); }
    float fixed8() { return static_cast<float>(s16()) / 256.0f; }     // FIXED8 (8.8)
    double fixed16() { return static_cast<double>(s32()) / 65536.0; } // FIXED (16.16)
    float f32();
    // Variable-length encoded 32-bit unsigned integer (EncodedU32).
    uint32_t encodedU32();

    uint32_t ubits(unsigned count);
    int32_t sbits(unsigned count);
    double fbits(unsigned count) { return static_cast<double>(sbits(count)) / 65536.0; }
    bool flag() { return ubits(1) != 0; }
    // Skips the rest of a partly read byte; byte reads do this themselves.
    void align()
    {
        if (m_bit != 0) {
            m_bit = 0;
            ++m_pos;
        }
    }

    std::span<const uint8_t> bytes(size_t count);
    // A NUL-terminated string (the NUL is consumed, not returned).
    std::span<const uint8_t> cstring();
    void skip(size_t count) { bytes(count); }

    size_t position() const { return m_pos; }
    void seek(size_t position);
    size_t remaining() const { return m_pos < m_data.size() ? m_data.size() - m_pos : 0; }
    bool atEnd() const { return remaining() == 0; }
    bool overrun() const { return m_overrun; }

private:
    std::span<const uint8_t> m_data;
    size_t m_pos = 0;
    unsigned m_bit = 0;  // bits already taken from m_data[m_pos]; 0 when aligned
    bool m_overrun = false;
};

}  // namespace flash
