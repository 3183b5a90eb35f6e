/*
 * Cuts pieces of an elementary stream into whole frames with an FFmpeg parser, decodes them and
 * hands each result to a sink before the call returns. Feeding and draining both end in decode,
 * which sends subtitle codecs to the stored subtitle sink and the others to the sink of the call.
 * One packet and one frame are reused throughout, so a sink must reference or copy what it wants
 * to keep. After a jump in the stream, flush has to come before the next feed, or the old half
 * frame is joined to the new data.
 */
#include "platform/dvd/EsDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace dvd {

std::unique_ptr<EsDecoder> EsDecoder::create(int codecId, QString* error, const char* options)
{
    const AVCodec* codec = avcodec_find_decoder(AVCodecID(codecId));
    if (!codec) {
        if (error)
            *error = QStringLiteral("no decoder for %1").arg(QString::fromUtf8(avcodec_get_name(AVCodecID(codecId))));
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->pkt_timebase = AVRational{1, 90000};
    // Frame threading would hold pictures back by several frames.
    context->thread_count = 1;
    AVDictionary* dictionary = nullptr;
    if (options)
        av_dict_parse_string(&dictionary, options, "=", ":", 0);
    // Options the decoder does not know stay in the dictionary and do not make the open fail.
    const int opened = avcodec_open2(context, codec, &dictionary);
    av_dict_free(&dictionary);
    if (opened < 0) {
        avcodec_free_context(&context);
        if (error)
            *error = QStringLiteral("the %1 decoder does not start").arg(QString::fromUtf8(codec->name));
        return nullptr;
    }
    AVCodecParserContext* parser = codecId == AV_CODEC_ID_PCM_DVD ? nullptr : av_parser_init(codecId);
    return std::unique_ptr<EsDecoder>(new EsDecoder(context, parser));
}

EsDecoder::EsDecoder(AVCodecContext* context, AVCodecParserContext* parser)
    : m_context(context), m_parser(parser), m_packet(av_packet_alloc()), m_frame(av_frame_alloc())
{
}

EsDecoder::~EsDecoder()
{
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    if (m_parser)
        av_parser_close(m_parser);
    avcodec_free_context(&m_context);
}

void EsDecoder::feed(const quint8* data, int size, qint64 pts, const FrameSink& sink)
{
    const qint64 stamp = pts >= 0 ? pts : AV_NOPTS_VALUE;
    if (!m_parser) {
        av_new_packet(m_packet, size);
        std::copy(data, data + size, m_packet->data);
        m_packet->pts = stamp;
        decode(m_packet, sink);
        av_packet_unref(m_packet);
        return;
    }
    // The stamp belongs to the first frame that begins in this piece, so only the first parser
    // call gets it.
    qint64 nextPts = stamp;
    while (size > 0) {
        uint8_t* out = nullptr;
        int outSize = 0;
        const int used = av_parser_parse2(m_parser, m_context, &out, &outSize, data, size, nextPts,
                                          AV_NOPTS_VALUE, 0);
        if (used < 0)
            break;
        nextPts = AV_NOPTS_VALUE;
        data += used;
        size -= used;
        if (outSize > 0) {
            m_packet->data = out;
            m_packet->size = outSize;
            // The parser's own stamp is used because the frame coming out may have begun in an
            // earlier piece.
            m_packet->pts = m_parser->pts;
            decode(m_packet, sink);
            m_packet->data = nullptr;
            m_packet->size = 0;
        }
        // Without progress on either side the loop would never end.
        if (used == 0 && outSize == 0)
            break;
    }
}

void EsDecoder::drain(const FrameSink& sink)
{
    if (m_parser) {
        uint8_t* out = nullptr;
        int outSize = 0;
        // Empty input tells the parser that the stream ends, which releases the frame it was still
        // collecting.
        av_parser_parse2(m_parser, m_context, &out, &outSize, nullptr, 0, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (outSize > 0) {
            m_packet->data = out;
            m_packet->size = outSize;
            m_packet->pts = m_parser->pts;
            decode(m_packet, sink);
            m_packet->data = nullptr;
            m_packet->size = 0;
        }
    }
    decode(nullptr, sink);
    // A drained decoder refuses packets until it is flushed.
    avcodec_flush_buffers(m_context);
}

void EsDecoder::flush()
{
    avcodec_flush_buffers(m_context);
    if (m_parser) {  // a parser cannot be flushed: a new one forgets the half frame
        av_parser_close(m_parser);
        m_parser = av_parser_init(m_context->codec_id);
    }
}

void EsDecoder::decode(AVPacket* packet, const FrameSink& sink)
{
    if (m_context->codec_type == AVMEDIA_TYPE_SUBTITLE) {
        decodeSubtitle(packet);
        return;
    }
    if (avcodec_send_packet(m_context, packet) < 0) {
        ++m_errors;
        // A bad packet ends here, but a failed drain request still collects the frames that are
        // left.
        if (packet)
            return;
    }
    // Taking every ready frame now leaves the decoder room for the next packet.
    while (avcodec_receive_frame(m_context, m_frame) == 0) {
        ++m_frames;
        sink(m_frame);
        av_frame_unref(m_frame);
    }
}

}  // namespace dvd

namespace dvd {

void EsDecoder::decodeSubtitle(AVPacket* packet)
{
    if (!packet || !m_subtitleSink)
        return;
    AVSubtitle subtitle{};
    int got = 0;
    if (avcodec_decode_subtitle2(m_context, &subtitle, &got, packet) < 0) {
        ++m_errors;
        return;
    }
    if (got) {
        ++m_frames;
        m_subtitleSink(&subtitle, packet->pts);
        // The pictures are freed as soon as the sink returns.
        avsubtitle_free(&subtitle);
    }
}

}  // namespace dvd
