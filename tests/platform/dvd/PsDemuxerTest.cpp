/*
 * Builds MPEG program stream packs byte by byte and checks how PsDemuxer takes them apart. The pes
 * helper wraps a payload, pack puts such packets behind a pack header, and demuxPack calls back
 * for each stream packet before it returns, so results are checked right after the call.
 */
#include "platform/dvd/PsDemuxer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dvd;

namespace {

// A pack: an MPEG-2 pack header, then the given PES packets, padded to 2048 bytes.
std::vector<quint8> pack(const std::vector<std::vector<quint8>>& packets)
{
    // These are 14 bytes, and the low three bits of the last give the stuffing length, here 0, so
    // the first packet starts at offset 14.
    std::vector<quint8> bytes = {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xF8};
    for (const auto& packet : packets)
        bytes.insert(bytes.end(), packet.begin(), packet.end());
    bytes.resize(2048, 0xFF);
    return bytes;
}

// A PES packet with a PTS of `pts` (or none when negative) and `payload`.
std::vector<quint8> pes(quint8 id, qint64 pts, const std::vector<quint8>& payload)
{
    // 0x80 announces a PTS alone, and 5 is the number of bytes it takes.
    std::vector<quint8> header = {0x81, quint8(pts >= 0 ? 0x80 : 0), quint8(pts >= 0 ? 5 : 0)};
    if (pts >= 0) {
        // The 33 bits are split 3, 15 and 15, each part closed by a marker bit of 1: 90000 becomes
        // 21 00 05 BF 21 in hex.
        header.push_back(quint8(0x21 | ((pts >> 29) & 0x0E)));
        header.push_back(quint8(pts >> 22));
        header.push_back(quint8(0x01 | ((pts >> 14) & 0xFE)));
        header.push_back(quint8(pts >> 7));
        header.push_back(quint8(0x01 | ((pts << 1) & 0xFE)));
    }
    // The length leaves out the first six bytes: four bytes of payload with a PTS give 8 + 4 = 12.
    const size_t length = header.size() + payload.size();
    std::vector<quint8> bytes = {0, 0, 1, id, quint8(length >> 8), quint8(length)};
    bytes.reserve(6 + length);
    for (const auto& part : {header, payload})
        for (const quint8 byte : part)
            bytes.push_back(byte);
    return bytes;
}

TEST(PsDemuxer, SplitsAPackIntoItsStreams)
{
    std::vector<EsPacket> seen;
    std::vector<std::vector<quint8>> payloads;
    PsDemuxer demuxer([&](const EsPacket& packet) {
        seen.push_back(packet);
        // Copied here because an EsPacket carries just a pointer and a size.
        payloads.emplace_back(packet.data, packet.data + packet.size);
    });
    const auto bytes = pack({
        pes(0xE0, 90000, {0, 0, 1, 0xB3}),
        pes(0xBD, 3003, {0x81, 1, 0, 1, 0x0B, 0x77}),       // AC-3 stream 1: id, frames, pointer
        pes(0xBD, -1, {0xA2, 1, 0, 1, 0x11, 0x22, 0x33, 7}),  // LPCM stream 2 keeps its 3-byte header
        pes(0xBD, 0x1FFFFFFFFLL, {0x21, 0x00, 0x10}),         // subpicture stream 1
        pes(0xC3, 45, {0xFF, 0xFD}),                          // MPEG audio stream 3
        pes(0xBE, -1, {0xFF, 0xFF}),                          // padding: not a stream
    });
    demuxer.demuxPack(bytes.data(), int(bytes.size()));
    ASSERT_EQ(seen.size(), 5u);
    // In 0xBD packets the first payload byte gives kind and number, so 0x81 is AC-3 stream 1. A
    // pts of -1 means none was sent, and 0x1FFFFFFFF is the largest that 33 bits hold.
    const struct {
        EsKind kind;
        int stream;
        qint64 pts;
        std::vector<quint8> payload;
    } expected[] = {
        {EsKind::Video, 0, 90000, {0, 0, 1, 0xB3}},
        {EsKind::Ac3, 1, 3003, {0x0B, 0x77}},
        {EsKind::Lpcm, 2, -1, {0x11, 0x22, 0x33, 7}},
        {EsKind::Subpicture, 1, 0x1FFFFFFFFLL, {0x00, 0x10}},
        {EsKind::MpegAudio, 3, 45, {0xFF, 0xFD}},
    };
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].kind, expected[i].kind);
        EXPECT_EQ(seen[i].stream, expected[i].stream);
        EXPECT_EQ(seen[i].pts, expected[i].pts);
        EXPECT_EQ(payloads[i], expected[i].payload);
    }
}

TEST(PsDemuxer, AMalformedPackEndsQuietly)
{
    int packets = 0;
    PsDemuxer demuxer([&](const EsPacket&) { ++packets; });
    auto bytes = pack({pes(0xE0, 0, {1, 2, 3})});
    // Both length bytes together claim 65535 bytes, where 2028 are left in the pack.
    bytes[14 + 4] = 0xFF;  // the packet claims far more than the pack holds
    bytes[14 + 5] = 0xFF;
    demuxer.demuxPack(bytes.data(), int(bytes.size()));
    std::vector<quint8> tiny = {0, 0, 1, 0xBA, 0x44};
    demuxer.demuxPack(tiny.data(), int(tiny.size()));
    EXPECT_EQ(packets, 0);
}

}  // namespace
