#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace flash {

enum class SoundCodec : uint8_t {
    PcmNativeEndian = 0,  // the byte order of the machine that made the movie
    Adpcm = 1,
    Mp3 = 2,
    PcmLittleEndian = 3,
    Nellymoser16k = 4,
    Nellymoser8k = 5,
    Nellymoser = 6,
    Speex = 11,
};

// How a sound's samples are stored: codec, rate, sample size and channels.
struct SoundFormat {
    SoundCodec codec = SoundCodec::PcmLittleEndian;
    int sampleRate = 44100;  // as the codec really plays it (Nellymoser 8k/16k and Speex fix their own)
    bool sixteenBit = true;
    bool stereo = false;

    int channels() const { return stereo ? 2 : 1; }
};

// The 8-bit format field of DefineSound and of SoundStreamHead's stream half.
SoundFormat soundFormatOf(uint8_t bits);
const char* codecName(SoundCodec codec);

// DefineSound.
struct SoundDefinition {
    uint16_t id = 0;
    SoundFormat format;
    uint32_t sampleCount = 0;
    int seekSamples = 0;  // MP3: samples of the decoder's delay to drop
    std::span<const uint8_t> data;  // the coded samples (for MP3, its frames)
};
std::optional<SoundDefinition> readDefineSound(std::span<const uint8_t> body);

struct EnvelopePoint {
    uint32_t pos44 = 0;  // in samples at 44.1 kHz from the start of the sound
    uint16_t left = 32768;
    uint16_t right = 32768;
};

// SOUNDINFO: how StartSound, StartSound2 and button sounds play a sound.
struct SoundInfo {
    bool syncStop = false;
    bool syncNoMultiple = false;
    std::optional<uint32_t> inPoint;   // samples at 44.1 kHz
    std::optional<uint32_t> outPoint;
    uint16_t loops = 1;
    std::vector<EnvelopePoint> envelope;
};

// StartSound (by id) and StartSound2 (by class name).
struct SoundStart {
    uint16_t soundId = 0;
    QString className;
    SoundInfo info;
};
std::optional<SoundStart> readStartSound(std::span<const uint8_t> body);
std::optional<SoundStart> readStartSound2(std::span<const uint8_t> body);

// SoundStreamHead and SoundStreamHead2.
struct SoundStreamHead {
    SoundFormat format;
    uint16_t samplesPerBlock = 0;
    int latencySeek = 0;
};
std::optional<SoundStreamHead> readSoundStreamHead(std::span<const uint8_t> body);

// SoundStreamBlock: one frame's part of the stream; for MP3 the sample count
// and seek come first.
struct SoundStreamBlock {
    int sampleCount = -1;  // -1 when the block does not say
    std::span<const uint8_t> data;
};
SoundStreamBlock readSoundStreamBlock(std::span<const uint8_t> body, SoundCodec codec);

// DefineButtonSound: the sounds of a button's four transitions, in the order
// over-up to idle, idle to over-up, over-up to over-down, over-down to over-up.
struct ButtonSounds {
    uint16_t buttonId = 0;
    struct Entry {
        uint16_t soundId = 0;  // 0: none
        SoundInfo info;
    };
    Entry transitions[4];
};
std::optional<ButtonSounds> readDefineButtonSound(std::span<const uint8_t> body);

enum : uint16_t {
    TAG_DEFINE_SOUND = 14,
    TAG_START_SOUND = 15,
    TAG_DEFINE_BUTTON_SOUND = 17,
    TAG_SOUND_STREAM_HEAD = 18,
    TAG_SOUND_STREAM_BLOCK = 19,
    TAG_SOUND_STREAM_HEAD2 = 45,
    TAG_START_SOUND2 = 89,
};

// A sound of a timeline frame: an event sound to start, or the frame's block
// of the timeline's stream.
struct SoundCue {
    enum class Kind { Start, StreamBlock };
    Kind kind = Kind::Start;
    SoundStart start;
    std::shared_ptr<const std::vector<uint8_t>> block;  // the SoundStreamBlock body
};

}  // namespace flash
