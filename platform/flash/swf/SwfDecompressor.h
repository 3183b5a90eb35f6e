#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace flash {

// The body of a compressed SWF file after its 8-byte header, decoded.
struct DecodedBody {
    enum class Outcome {
        Complete,   // all expected bytes, or the stream ended cleanly
        Truncated,  // the compressed data ran out: `bytes` holds what came before
        Damaged,    // the compressed data is invalid: `bytes` must not be used
    };
    Outcome outcome = Outcome::Complete;
    std::vector<uint8_t> bytes;
    QString problem;  // why it is not Complete
};

// Inflates a zlib stream ("CWS"). At most `expectedSize` bytes are produced;
// memory grows with the output actually decoded, never with the size claimed.
DecodedBody inflateZlib(std::span<const uint8_t> compressed, size_t expectedSize);

// Decodes the LZMA body of a "ZWS" file: 5 property bytes, then raw LZMA data,
// with or without an end marker. Same bounds as inflateZlib.
DecodedBody decodeLzma(std::span<const uint8_t> propertiesAndData, size_t expectedSize);

}  // namespace flash
