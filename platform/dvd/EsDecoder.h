#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

struct AVCodecContext;
struct AVCodecParserContext;
struct AVFrame;
struct AVPacket;
struct AVSubtitle;

namespace dvd {

// An FFmpeg parser and decoder for one elementary stream: takes the pieces
// the demultiplexer cuts out (with their 90 kHz time stamps) and hands out
// decoded frames stamped in the same clock.
class EsDecoder {
public:
    using FrameSink = std::function<void(AVFrame*)>;
    // Subtitle decoders (DVD subpictures) hand their pictures here instead.
    using SubtitleSink = std::function<void(AVSubtitle*, qint64 pts)>;

    // Null, with `error` set, when FFmpeg has no decoder for `codecId`.
    // `options` are the decoder's options as "key=value:key=value".
    static std::unique_ptr<EsDecoder> create(int codecId, QString* error = nullptr, const char* options = nullptr);
    EsDecoder(const EsDecoder&) = delete;
    EsDecoder& operator=(const EsDecoder&) = delete;
    ~EsDecoder();

    void feed(const quint8* data, int size, qint64 pts, const FrameSink& sink);
    // Decodes what is still held back (the last pictures of a sequence), then
    // accepts new data again.
    void drain(const FrameSink& sink);
    // Forgets everything held back.
    void flush();

    void setSubtitleSink(SubtitleSink sink) { m_subtitleSink = std::move(sink); }

    AVCodecContext* context() const { return m_context; }
    // Frames decoded without an error since creation, and failed packets.
    qint64 framesDecoded() const { return m_frames; }
    qint64 errors() const { return m_errors; }

private:
    EsDecoder(AVCodecContext* context, AVCodecParserContext* parser);
    void decode(AVPacket* packet, const FrameSink& sink);
    void decodeSubtitle(AVPacket* packet);

    AVCodecContext* m_context;
    AVCodecParserContext* m_parser;  // null for streams cut in whole frames (LPCM)
    AVPacket* m_packet;
    AVFrame* m_frame;
    SubtitleSink m_subtitleSink;
    qint64 m_frames = 0;
    qint64 m_errors = 0;
};

}  // namespace dvd
