#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace flash {

// The 20 ms frames of wideband Speex data, each copied onto bytes of its own
// and closed with a terminator, so a decoder that reads one frame per packet
// hears them all. Frames follow one another bit by bit; a terminator, or
// padding that closes a packet, ends a packet, and the next one starts on the
// following byte. Data that is damaged gives the frames before the damage.
std::vector<std::vector<uint8_t>> splitSpeexFrames(std::span<const uint8_t> data);

}  // namespace flash
