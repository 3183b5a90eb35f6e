/*
 * Converts decoded frames to 16-bit stereo through libswresample, keeping one context for as long
 * as the input format stays the same. convert() calls configure() for each frame and returns a
 * buffer it reuses, so the result holds only until the next call.
 */
#include "platform/dvd/AudioResampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

namespace dvd {

AudioResampler::~AudioResampler()
{
    swr_free(&m_swr);
}

void AudioResampler::reset()
{
    swr_free(&m_swr);
    m_inputFormat = -1;
}

bool AudioResampler::configure(const AVFrame* frame)
{
    // The mask is only meaningful in native order; other layouts count as 0 and are told apart by
    // their channel count alone.
    const quint64 layout = frame->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? frame->ch_layout.u.mask : 0;
    if (m_swr && frame->sample_rate == m_inputRate && frame->format == m_inputFormat && layout == m_inputLayout &&
        frame->ch_layout.nb_channels == m_inputChannels)
        return true;
    // Sets the pointer to null as well, so a failure below leaves no context and the next frame
    // tries again.
    swr_free(&m_swr);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout input;
    if (av_channel_layout_copy(&input, &frame->ch_layout) < 0 || input.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&input, frame->ch_layout.nb_channels);
    const int made = swr_alloc_set_opts2(&m_swr, &stereo, AV_SAMPLE_FMT_S16, m_outputRate, &input,
                                         AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&input);
    if (made < 0 || swr_init(m_swr) < 0) {
        swr_free(&m_swr);
        return false;
    }
    m_inputRate = frame->sample_rate;
    m_inputFormat = frame->format;
    m_inputLayout = layout;
    m_inputChannels = frame->ch_layout.nb_channels;
    return true;
}

const std::vector<qint16>& AudioResampler::convert(const AVFrame* frame)
{
    m_samples.clear();
    if (frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0 || !configure(frame))
        return m_samples;
    // An upper bound that includes samples still buffered in the context; the vector is cut to the
    // real count afterwards.
    const int capacity = swr_get_out_samples(m_swr, frame->nb_samples);
    m_samples.resize(size_t(capacity) * 2);
    uint8_t* out[] = {reinterpret_cast<uint8_t*>(m_samples.data())};
    const int made = swr_convert(m_swr, out, capacity, const_cast<const uint8_t**>(frame->extended_data),
                                 frame->nb_samples);
    // A negative result means an error and yields an empty vector.
    m_samples.resize(size_t(std::max(made, 0)) * 2);
    return m_samples;
}

}  // namespace dvd
