/*
 * Walks a program stream pack from start code to start code. demuxPack() steps over pack headers
 * and hands the rest to demuxPes(), which finds the time stamp and the payload and returns the
 * bytes used, or 0 to end the walk. emitPayload() then names the stream and calls the sink
 * synchronously, with a pointer into the caller's pack, so a sink that keeps data must copy it.
 */
#include "platform/dvd/PsDemuxer.h"

namespace dvd {

namespace {

bool startCode(const quint8* at, int left) { return left >= 4 && at[0] == 0 && at[1] == 0 && at[2] == 1; }

qint64 readPts(const quint8* p)
{
    // The 33 bits lie in groups of 3, 15 and 15, each followed by a marker bit that is masked or
    // shifted out. Bytes 21 00 05 BF 21 give 65536 + 24448 + 16 = 90000, one second.
    return (qint64(p[0] & 0x0E) << 29) | (qint64(p[1]) << 22) | (qint64(p[2] & 0xFE) << 14) |
           (qint64(p[3]) << 7) | (p[4] >> 1);
}

}  // namespace

void PsDemuxer::demuxPack(const quint8* pack, int size)
{
    int at = 0;
    while (at < size && startCode(pack + at, size - at)) {
        const int id = pack[at + 3];
        if (id == 0xBA) {  // pack header: MPEG-2 (14 bytes + stuffing) or MPEG-1 (12)
            if (size - at < 14)
                return;
            // The low three bits of byte 13 count the stuffing bytes, so an MPEG-2 header takes 14
            // to 21 bytes.
            at += (pack[at + 4] & 0xC0) == 0x40 ? 14 + (pack[at + 13] & 0x07) : 12;
            continue;
        }
        if (id == 0xB9)  // program end
            return;
        const int used = demuxPes(pack + at, size - at);
        if (used <= 0)
            return;
        at += used;
    }
}

int PsDemuxer::demuxPes(const quint8* at, int left)
{
    if (left < 6)
        return 0;
    const int id = at[3];
    const int length = at[4] << 8 | at[5];
    const int total = 6 + length;
    if (total > left)
        return 0;
    const bool elementary = id == 0xE0 || (id >= 0xC0 && id <= 0xC7) || id == 0xBD;
    // With a length of 3 or more, bytes 6 to 8 read below lie inside the packet.
    if (!elementary || length < 3)
        return total;  // system header, padding, navigation: not ours
    qint64 pts = -1;
    int header = 6;
    if ((at[6] & 0xC0) == 0x80) {  // MPEG-2 PES header
        const int flags = at[7];
        header = 9 + at[8];
        // Three header bytes and five of time stamp make the 8 bytes needed.
        if ((flags & 0x80) && length >= 8)
            pts = readPts(at + 9);
    } else {  // MPEG-1: stuffing, optional buffer size, then the time stamps
        while (header < total && at[header] == 0xFF)
            ++header;
        if (header < total && (at[header] & 0xC0) == 0x40)
            header += 2;
        if (header + 5 <= total && (at[header] & 0xE0) == 0x20) {
            pts = readPts(at + header);
            // Bit 0x10 tells that a decoding time stamp follows the presentation one: 5 bytes
            // each.
            header += (at[header] & 0x10) ? 10 : 5;
        } else {
            // No time stamp: a single filler byte stands in its place.
            ++header;
        }
    }
    if (header < total)
        emitPayload(id, pts, at + header, total - header);
    return total;
}

void PsDemuxer::emitPayload(int streamId, qint64 pts, const quint8* data, int size)
{
    EsPacket packet;
    packet.pts = pts;
    if (streamId == 0xE0) {
        packet.kind = EsKind::Video;
    } else if (streamId >= 0xC0 && streamId <= 0xC7) {
        packet.kind = EsKind::MpegAudio;
        packet.stream = streamId - 0xC0;
    } else {
        // Private stream 1 names its sub-stream in the first payload byte; the caller passes at
        // least one byte.
        const int sub = data[0];
        int skip = 0;
        if (sub >= 0x20 && sub <= 0x3F) {
            packet.kind = EsKind::Subpicture;
            packet.stream = sub - 0x20;
            skip = 1;
        } else if (sub >= 0x80 && sub <= 0x87) {
            packet.kind = EsKind::Ac3;
            packet.stream = sub - 0x80;
            skip = 4;  // sub-stream id, frame count, first access unit
        } else if (sub >= 0x88 && sub <= 0x8F) {
            packet.kind = EsKind::Dts;
            packet.stream = sub - 0x88;
            skip = 4;
        } else if (sub >= 0xA0 && sub <= 0xA7) {
            packet.kind = EsKind::Lpcm;
            packet.stream = sub - 0xA0;
            skip = 4;  // the LPCM header's three bytes stay for the decoder
        } else {
            return;
        }
        if (size <= skip)
            return;
        data += skip;
        size -= skip;
    }
    packet.data = data;
    packet.size = size;
    m_sink(packet);
}

}  // namespace dvd
