#include "platform/flash/sound/SpeexFrames.h"

namespace flash {

namespace {

// Bits of each submode, header included: a narrowband layer starts with its
// wideband bit (0) and 4 bits of submode, a wideband layer with its wideband
// bit (1) and 3 bits. -1: no such submode.
constexpr int kNarrowbandBits[16] = {5, 43, 119, 160, 220, 300, 364, 492, 79, -1, -1, -1, -1, -1, -1, -1};
constexpr int kWidebandBits[8] = {4, 36, 112, 192, 352, -1, -1, -1};
// Bits an in-band request carries after its 4-bit code, by the code.
constexpr int kInBandBits[16] = {1, 1, 4, 4, 4, 4, 4, 4, 8, 8, 16, 16, 32, 32, 64, 64};
constexpr unsigned kUserInBand = 13, kInBandRequest = 14, kTerminator = 15;

// Reads bits most significant first.
class BitCursor {
public:
    explicit BitCursor(std::span<const uint8_t> data) : m_data(data) {}

    size_t position() const { return m_position; }
    size_t remaining() const { return m_data.size() * 8 - m_position; }
    size_t bitsToByteEnd() const { return (8 - m_position % 8) % 8; }
    void skipToByteEnd() { m_position += bitsToByteEnd(); }

    // Both need `bits` to remain.
    unsigned peek(size_t bits) const
    {
        unsigned value = 0;
        for (size_t at = m_position; at < m_position + bits; ++at)
            value = (value << 1) | ((m_data[at / 8] >> (7 - at % 8)) & 1u);
        return value;
    }
    unsigned read(size_t bits)
    {
        const unsigned value = peek(bits);
        m_position += bits;
        return value;
    }
    // False, and nothing skipped, when fewer than `bits` remain.
    bool skip(size_t bits)
    {
        if (bits > remaining())
            return false;
        m_position += bits;
        return true;
    }

private:
    std::span<const uint8_t> m_data;
    size_t m_position = 0;
};

// A wideband layer whose wideband bit is next; false when it is damaged or cut short.
bool skipWidebandLayer(BitCursor& bits)
{
    if (bits.remaining() < 4)
        return false;
    bits.read(1);
    const int size = kWidebandBits[bits.read(3)];
    return size >= 0 && bits.skip(size_t(size - 4));
}

// The narrowband layer, after the in-band requests that may come before it.
bool skipNarrowbandLayer(BitCursor& bits)
{
    for (;;) {
        // A wideband layer where a narrowband one starts is skipped, as decoders do.
        while (bits.remaining() >= 5 && bits.peek(1) == 1) {
            if (!skipWidebandLayer(bits))
                return false;
        }
        if (bits.remaining() < 5)
            return false;
        bits.read(1);
        const unsigned submode = bits.read(4);
        if (submode == kInBandRequest || submode == kUserInBand) {
            if (bits.remaining() < 4)
                return false;
            const unsigned code = bits.read(4);
            if (!bits.skip(submode == kInBandRequest ? size_t(kInBandBits[code]) : 5 + 8 * size_t(code)))
                return false;
            continue;
        }
        const int size = kNarrowbandBits[submode];
        return size >= 0 && bits.skip(size_t(size - 5));
    }
}

bool skipFrame(BitCursor& bits)
{
    if (!skipNarrowbandLayer(bits))
        return false;
    if (bits.remaining() >= 4 && bits.peek(1) == 1)
        return skipWidebandLayer(bits);
    return true;  // a narrowband frame: no wideband layer
}

// What is left of the byte is a packet's padding: a 0, then 1s.
bool restOfByteIsPadding(const BitCursor& bits)
{
    const size_t rest = bits.bitsToByteEnd();
    return rest > 0 && rest <= bits.remaining() && bits.peek(rest) == (1u << (rest - 1)) - 1;
}

struct Reading {
    std::vector<std::pair<size_t, size_t>> frames;  // first and end bit of each
    size_t end = 0;                                 // where reading stopped
    bool complete = false;                          // it stopped at the end, not at damage
};

// With `paddedPackets`, a frame followed by what looks like padding ends its packet.
Reading readFrames(std::span<const uint8_t> data, bool paddedPackets)
{
    BitCursor bits(data);
    Reading reading;
    while (bits.remaining() >= 5) {
        if (bits.peek(5) == kTerminator) {
            bits.read(5);
            bits.skipToByteEnd();
            continue;
        }
        const size_t start = bits.position();
        if (!skipFrame(bits)) {
            reading.end = start;
            return reading;
        }
        reading.frames.emplace_back(start, bits.position());
        if (paddedPackets && restOfByteIsPadding(bits))
            bits.skipToByteEnd();
    }
    reading.end = data.size() * 8;
    reading.complete = true;
    return reading;
}

// The bits from `first` to `end`, closed as a packet of one frame: a 0, then 1s to the byte's end.
std::vector<uint8_t> copyFrame(std::span<const uint8_t> data, size_t first, size_t end)
{
    std::vector<uint8_t> frame((end - first + 7) / 8, 0);
    for (size_t at = first; at < end; ++at) {
        const size_t to = at - first;
        if ((data[at / 8] >> (7 - at % 8)) & 1u)
            frame[to / 8] |= uint8_t(0x80u >> (to % 8));
    }
    for (size_t to = end - first + 1; to < frame.size() * 8; ++to)
        frame[to / 8] |= uint8_t(0x80u >> (to % 8));
    return frame;
}

}  // namespace

std::vector<std::vector<uint8_t>> splitSpeexFrames(std::span<const uint8_t> data)
{
    // Frames packed one after another is the usual layout; packets each padded
    // to a byte show themselves by damage where frames are read as packed.
    Reading reading = readFrames(data, false);
    if (!reading.complete) {
        Reading padded = readFrames(data, true);
        if (padded.end > reading.end)
            reading = std::move(padded);
    }
    std::vector<std::vector<uint8_t>> frames;
    frames.reserve(reading.frames.size());
    for (const auto& [first, end] : reading.frames)
        frames.push_back(copyFrame(data, first, end));
    return frames;
}

}  // namespace flash
