#pragma once

#include <QtGlobal>

#include <cstdint>
#include <functional>

namespace dvd {

enum class EsKind { Video, Ac3, Dts, Lpcm, MpegAudio, Subpicture };

// One piece of an elementary stream from a PES packet of the program stream.
struct EsPacket {
    EsKind kind = EsKind::Video;
    int stream = 0;        // physical stream number within its kind
    qint64 pts = -1;       // 90 kHz, -1 when the packet carries none
    const quint8* data = nullptr;
    int size = 0;
};

// Splits the 2048-byte packs the navigator hands out into elementary stream
// packets: MPEG video, MPEG audio and the sub-streams of private stream 1
// (AC-3, DTS, LPCM, subpictures). Navigation packets are the navigator's.
// Malformed packs end their parse quietly.
class PsDemuxer {
public:
    using Sink = std::function<void(const EsPacket&)>;
    explicit PsDemuxer(Sink sink) : m_sink(std::move(sink)) {}

    void demuxPack(const quint8* pack, int size);

private:
    int demuxPes(const quint8* at, int left);
    void emitPayload(int streamId, qint64 pts, const quint8* data, int size);

    Sink m_sink;
};

}  // namespace dvd
