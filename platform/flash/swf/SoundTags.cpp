/*
 * Reads the bodies of sound tags into plain structs. The optional-returning readers take fields in
 * stream order and test for overrun once at the end, so a body that is too short gives no result
 * instead of a half-filled one. Event sounds, streams and buttons share soundFormatOf and
 * readSoundInfo. A stream block does not name its codec, so the caller passes the one found in the
 * stream head. Sound and block data are views into the given body, which must outlive them.
 */
#include "platform/flash/swf/SoundTags.h"

#include "platform/flash/swf/SwfBitReader.h"

namespace flash {

namespace {

constexpr int kRates[4] = {5512, 11025, 22050, 44100};
constexpr size_t kMaxEnvelopePoints = 255;

SoundInfo readSoundInfo(SwfBitReader& reader)
{
    SoundInfo info;
    const uint8_t flags = reader.u8();
    info.syncStop = flags & 0x20;
    info.syncNoMultiple = flags & 0x10;
    // The optional fields follow in the order of their flag bits; one that is absent keeps its
    // default, such as a single loop.
    if (flags & 0x01)
        info.inPoint = reader.u32();
    if (flags & 0x02)
        info.outPoint = reader.u32();
    if (flags & 0x04)
        info.loops = reader.u16();
    if (flags & 0x08) {
        const uint8_t points = reader.u8();
        for (size_t i = 0; i < points && i < kMaxEnvelopePoints && !reader.overrun(); ++i) {
            EnvelopePoint point;
            point.pos44 = reader.u32();
            point.left = reader.u16();
            point.right = reader.u16();
            // A point cut off by the end of the data is not stored.
            if (!reader.overrun())
                info.envelope.push_back(point);
        }
    }
    return info;
}

}  // namespace

// The codec is in the top four bits, then two bits of rate, one of sample size and one of
// channels. 0x2F is thus MP3 at 44100 Hz, 16-bit, stereo.
SoundFormat soundFormatOf(uint8_t bits)
{
    SoundFormat format;
    // A value without an enumerator, such as 9, passes through the cast, and codecName calls it
    // unknown.
    format.codec = static_cast<SoundCodec>(bits >> 4);
    format.sampleRate = kRates[(bits >> 2) & 3];
    format.sixteenBit = bits & 0x02;
    format.stereo = bits & 0x01;
    // Some codecs fix properties themselves, so their bits in the field are overruled here.
    switch (format.codec) {
    case SoundCodec::Nellymoser16k:
        format.sampleRate = 16000;
        break;
    case SoundCodec::Nellymoser8k:
        format.sampleRate = 8000;
        break;
    case SoundCodec::Speex:
        format.sampleRate = 16000;
        format.stereo = false;
        break;
    case SoundCodec::Adpcm:
    case SoundCodec::Mp3:
    case SoundCodec::Nellymoser:
        format.sixteenBit = true;
        break;
    default:
        break;
    }
    return format;
}

const char* codecName(SoundCodec codec)
{
    switch (codec) {
    case SoundCodec::PcmNativeEndian: return "PCM";
    case SoundCodec::Adpcm: return "ADPCM";
    case SoundCodec::Mp3: return "MP3";
    case SoundCodec::PcmLittleEndian: return "PCM little-endian";
    case SoundCodec::Nellymoser16k: return "Nellymoser 16 kHz";
    case SoundCodec::Nellymoser8k: return "Nellymoser 8 kHz";
    case SoundCodec::Nellymoser: return "Nellymoser";
    case SoundCodec::Speex: return "Speex";
    }
    return "unknown";
}

std::optional<SoundDefinition> readDefineSound(std::span<const uint8_t> body)
{
    SwfBitReader reader(body);
    SoundDefinition sound;
    sound.id = reader.u16();
    sound.format = soundFormatOf(reader.u8());
    sound.sampleCount = reader.u32();
    if (sound.format.codec == SoundCodec::Mp3)
        sound.seekSamples = reader.s16();
    // Must precede the subspan, whose offset may not lie beyond the end of the body.
    if (reader.overrun())
        return std::nullopt;
    sound.data = body.subspan(reader.position());
    return sound;
}

std::optional<SoundStart> readStartSound(std::span<const uint8_t> body)
{
    SwfBitReader reader(body);
    SoundStart start;
    start.soundId = reader.u16();
    start.info = readSoundInfo(reader);
    if (reader.overrun())
        return std::nullopt;
    return start;
}

std::optional<SoundStart> readStartSound2(std::span<const uint8_t> body)
{
    SwfBitReader reader(body);
    SoundStart start;
    const auto name = reader.cstring();
    start.className = QString::fromUtf8(reinterpret_cast<const char*>(name.data()), qsizetype(name.size()));
    start.info = readSoundInfo(reader);
    if (reader.overrun())
        return std::nullopt;
    return start;
}

std::optional<SoundStreamHead> readSoundStreamHead(std::span<const uint8_t> body)
{
    SwfBitReader reader(body);
    SoundStreamHead head;
    reader.u8();  // the rate the player would like to mix at: we mix at our own
    head.format = soundFormatOf(reader.u8());
    head.samplesPerBlock = reader.u16();
    // The seek field may be missing: an MP3 head that ends after samplesPerBlock is accepted with
    // a latencySeek of 0.
    if (head.format.codec == SoundCodec::Mp3 && reader.remaining() >= 2)
        head.latencySeek = reader.s16();
    if (reader.overrun())
        return std::nullopt;
    return head;
}

SoundStreamBlock readSoundStreamBlock(std::span<const uint8_t> body, SoundCodec codec)
{
    SoundStreamBlock block;
    // Four bytes precede the MP3 frames: a little-endian sample count, where 0x80 0x04 means 1152,
    // and a seek value that is skipped. A shorter body is passed on whole, with the count left at
    // -1.
    if (codec == SoundCodec::Mp3 && body.size() >= 4) {
        block.sampleCount = body[0] | (body[1] << 8);
        block.data = body.subspan(4);
    } else {
        block.data = body;
    }
    return block;
}

std::optional<ButtonSounds> readDefineButtonSound(std::span<const uint8_t> body)
{
    SwfBitReader reader(body);
    ButtonSounds sounds;
    sounds.buttonId = reader.u16();
    for (ButtonSounds::Entry& entry : sounds.transitions) {
        entry.soundId = reader.u16();
        // Id 0 has no SOUNDINFO after it; reading one would swallow the next transition's bytes.
        if (entry.soundId != 0)
            entry.info = readSoundInfo(reader);
    }
    if (reader.overrun())
        return std::nullopt;
    return sounds;
}

}  // namespace flash
