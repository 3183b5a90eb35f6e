/*
 * Turns encoded sound into stereo samples: decode() cuts the input into packets as the codec
 * needs, sendPacket() hands each to FFmpeg, and receiveFrames() takes out whatever is ready and
 * passes it through resample() and convert() onto the end of `out`. The decoder, parser and
 * resampler live on between calls, so a sound may arrive in pieces. After the last piece, drain()
 * fetches what is still held inside; reset() comes before decoding from another place.
 */
#include "platform/flash/sound/AudioDecoder.h"

#include "platform/flash/sound/SpeexFrames.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cstdlib>
#include <cstring>

namespace flash {

namespace {

AVCodecID codecIdOf(const SoundFormat& format, bool bigEndian)
{
    switch (format.codec) {
    case SoundCodec::PcmNativeEndian:
    case SoundCodec::PcmLittleEndian:
        // Byte order means nothing for 8-bit samples, so `bigEndian` counts only below this test.
        if (!format.sixteenBit)
            return AV_CODEC_ID_PCM_U8;
        return bigEndian ? AV_CODEC_ID_PCM_S16BE : AV_CODEC_ID_PCM_S16LE;
    case SoundCodec::Adpcm:
        return AV_CODEC_ID_ADPCM_SWF;
    case SoundCodec::Mp3:
        return AV_CODEC_ID_MP3;
    case SoundCodec::Nellymoser16k:
    case SoundCodec::Nellymoser8k:
    case SoundCodec::Nellymoser:
        return AV_CODEC_ID_NELLYMOSER;
    case SoundCodec::Speex:
        return AV_CODEC_ID_SPEEX;
    }
    return AV_CODEC_ID_NONE;
}

// Packets no larger than this keep the PCM and Nellymoser decoders' frames small.
constexpr int kMaxPacketBytes = 64 * 1024;

}  // namespace

AudioDecoder::AudioDecoder(const SoundFormat& format, int outputRate) : m_format(format), m_outputRate(outputRate)
{
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    // 16-bit PCM of unknown byte order is opened once its first samples are seen.
    if (!(format.codec == SoundCodec::PcmNativeEndian && format.sixteenBit))
        open();
}

AudioDecoder::~AudioDecoder()
{
    av_parser_close(m_parser);
    avcodec_free_context(&m_context);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    swr_free(&m_resampler);
}

void AudioDecoder::open()
{
    // Set before anything can fail, so that a codec that does not open is tried once and not again
    // at each decode().
    m_endianDecided = true;
    const AVCodec* codec = avcodec_find_decoder(codecIdOf(m_format, m_bigEndianPcm));
    if (!codec)
        return;
    m_context = avcodec_alloc_context3(codec);
    // Raw PCM has no header to tell its rate or channels, so the decoder must have them before it
    // is opened.
    m_context->sample_rate = m_format.sampleRate;
    av_channel_layout_default(&m_context->ch_layout, m_format.channels());
    if (m_format.codec == SoundCodec::Adpcm)
        m_context->bits_per_coded_sample = 16;
    if (avcodec_open2(m_context, codec, nullptr) < 0) {
        avcodec_free_context(&m_context);
        return;
    }
    // The parser is made only once the decoder is open, so a parser always has a context to go
    // with it.
    if (m_format.codec == SoundCodec::Mp3)
        m_parser = av_parser_init(AV_CODEC_ID_MP3);
}

bool AudioDecoder::looksBigEndian(std::span<const uint8_t> pcm16)
{
    // Sums of steps between neighbouring samples, read both ways; real sound
    // moves little from one sample to the next.
    long long littleSteps = 0, bigSteps = 0;
    int16_t lastLittle = 0, lastBig = 0;
    const size_t samples = std::min<size_t>(pcm16.size() / 2, 8192);
    for (size_t i = 0; i < samples; ++i) {
        // Little-endian samples 100 and 101 are the bytes 64 00 65 00 in hex. Read that way the
        // steps are 100 and 1, 101 in all; read as big-endian they are 25600 and 256, 25856 in
        // all. The smaller sum wins, and a tie, such as silence, counts as little-endian.
        const auto little = int16_t(pcm16[2 * i] | (pcm16[2 * i + 1] << 8));
        const auto big = int16_t((pcm16[2 * i] << 8) | pcm16[2 * i + 1]);
        littleSteps += std::abs(little - lastLittle);
        bigSteps += std::abs(big - lastBig);
        lastLittle = little;
        lastBig = big;
    }
    return bigSteps < littleSteps;
}

void AudioDecoder::decode(std::span<const uint8_t> data, StereoPcm& out)
{
    if (!m_endianDecided) {
        m_bigEndianPcm = looksBigEndian(data);
        open();
    }
    if (!m_context || data.empty())
        return;
    if (m_parser) {
        // An MP3 frame may begin in one call's data and end in the next one's; the parser keeps
        // the unfinished part and gives out whole frames only.
        while (!data.empty()) {
            uint8_t* frame = nullptr;
            int frameSize = 0;
            const int used = av_parser_parse2(m_parser, m_context, &frame, &frameSize, data.data(), int(data.size()),
                                              AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            // Neither input used nor a frame given means no progress, and going on would loop for
            // ever.
            if (used <= 0 && frameSize == 0)
                break;
            data = data.subspan(size_t(std::max(used, 0)));
            if (frameSize > 0)
                sendPacket(frame, frameSize, out);
        }
        return;
    }
    if (m_format.codec == SoundCodec::Speex) {
        // FFmpeg's decoder hears only the first frame of a packet of several.
        for (const std::vector<uint8_t>& frame : splitSpeexFrames(data))
            sendPacket(frame.data(), int(frame.size()), out);
        return;
    }
    int step = kMaxPacketBytes;
    // Empty data has returned above, so this step is more than zero and the loop below moves on.
    if (m_format.codec == SoundCodec::Adpcm)
        step = int(data.size());  // one packet: its header leads the whole of it
    const int frameBytes = m_format.channels() * (m_format.sixteenBit ? 2 : 1);
    // No packet may end inside a sample of all channels: for 16-bit stereo its size must be a
    // multiple of 4.
    if (m_format.codec == SoundCodec::PcmNativeEndian || m_format.codec == SoundCodec::PcmLittleEndian)
        step -= step % frameBytes;
    for (size_t at = 0; at < data.size(); at += size_t(step))
        sendPacket(data.data() + at, int(std::min<size_t>(size_t(step), data.size() - at)), out);
}

void AudioDecoder::sendPacket(const uint8_t* data, int size, StereoPcm& out)
{
    // FFmpeg's decoders may read a little past the end of a packet; av_new_packet adds the padding
    // for that, which the caller's bytes need not have, so the data is copied.
    if (av_new_packet(m_packet, size) < 0)
        return;
    std::memcpy(m_packet->data, data, size_t(size));
    const int sent = avcodec_send_packet(m_context, m_packet);
    av_packet_unref(m_packet);
    if (sent < 0 && sent != AVERROR(EAGAIN))
        return;
    receiveFrames(out);
}

void AudioDecoder::receiveFrames(StereoPcm& out)
{
    while (avcodec_receive_frame(m_context, m_frame) == 0) {
        resample(*m_frame, out);
        av_frame_unref(m_frame);
    }
}

void AudioDecoder::resample(const AVFrame& frame, StereoPcm& out)
{
    const int channels = frame.ch_layout.nb_channels;
    // The decoded frame, not the declared format, says what the resampler is built for, so a
    // stream that changes its rate or channels gets a new one.
    if (!m_resampler || m_resamplerRate != frame.sample_rate || m_resamplerChannels != channels) {
        swr_free(&m_resampler);
        // Mono stays mono here and goes to both sides at full level afterwards.
        AVChannelLayout target = channels == 1 ? AVChannelLayout(AV_CHANNEL_LAYOUT_MONO)
                                               : AVChannelLayout(AV_CHANNEL_LAYOUT_STEREO);
        if (swr_alloc_set_opts2(&m_resampler, &target, AV_SAMPLE_FMT_S16, m_outputRate,
                                const_cast<AVChannelLayout*>(&frame.ch_layout), AVSampleFormat(frame.format),
                                frame.sample_rate, 0, nullptr) < 0
            || swr_init(m_resampler) < 0) {
            // Freeing also clears the pointer, so the next frame tries the set-up again instead of
            // using a half-made resampler.
            swr_free(&m_resampler);
            return;
        }
        m_resamplerRate = frame.sample_rate;
        m_resamplerChannels = channels;
    }
    convert(const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples, out);
}

void AudioDecoder::convert(const uint8_t** input, int inputSamples, StereoPcm& out)
{
    // An upper bound that counts the samples the resampler still holds; `out` grows to it first
    // and is cut back to what was really made at the end.
    const int room = swr_get_out_samples(m_resampler, inputSamples);
    if (room <= 0)
        return;
    const bool mono = m_resamplerChannels == 1;
    const size_t start = out.size();
    out.resize(start + size_t(room) * 2);
    auto* target = reinterpret_cast<uint8_t*>(out.data() + start);
    const int made = std::max(swr_convert(m_resampler, &target, room, input, inputSamples), 0);
    if (mono) {
        // Mono samples lie packed at the start of the new room and are spread from the back: a b c
        // becomes a a b b c c. From the front, the copy of a would overwrite b before it was read.
        for (int i = made - 1; i >= 0; --i)
            out[start + size_t(2 * i)] = out[start + size_t(2 * i + 1)] = out[start + size_t(i)];
    }
    out.resize(start + size_t(made) * 2);
}

void AudioDecoder::drain(StereoPcm& out)
{
    if (m_context) {
        // A null packet tells the decoder that the input is over, so it gives out its last frames;
        // the flush afterwards lets it take packets again.
        avcodec_send_packet(m_context, nullptr);
        receiveFrames(out);
        avcodec_flush_buffers(m_context);
    }
    if (m_resampler)
        convert(nullptr, 0, out);
}

void AudioDecoder::reset()
{
    if (m_context)
        avcodec_flush_buffers(m_context);
    // A parser cannot be flushed, so a new one takes its place and the part of a frame it held is
    // gone. The byte order found earlier stays, as it belongs to the whole sound.
    if (m_parser) {
        av_parser_close(m_parser);
        m_parser = av_parser_init(AV_CODEC_ID_MP3);
    }
    swr_free(&m_resampler);
}

}  // namespace flash
