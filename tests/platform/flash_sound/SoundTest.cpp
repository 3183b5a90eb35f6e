/*
 * Plays event sounds and stream sounds from small movies and measures what comes out: how long it
 * is loud, its frequency and its level. Most tests assemble a SWF in memory, render it with
 * renderAudio and look at one channel of the result. Codec tests wrap packets read from FLV
 * fixtures, timing tests use a generated 0.1 s tone, and stream tests use blocks of constant
 * level, so that a single sample tells which frame is being heard. The test of a long event sound
 * instead drives RunningMovie and MovieSound itself, because it has to watch decoding on the
 * worker.
 */
#include "FlvPackets.h"
#include "SoundMovies.h"

#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfInteractive.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/sound/MovieSound.h"
#include "platform/flash/swf/SwfParser.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using namespace SoundMovies;

namespace {

constexpr uint16_t kDefineSound = 14, kStartSound = 15, kStreamHead = 18, kStreamBlock = 19, kDoAction = 12;
constexpr int kRate = 44100;

// One fixture and the way it is packed into a movie. asStream is looked at first in toneMovie, so
// bigEndian has an effect only on event sounds.
struct CodecCase {
    const char* fixture;
    bool asStream;     // each packet a SoundStreamBlock, one a frame (ADPCM packets carry their own header)
    bool bigEndian;    // PCM stored in the other byte order, the format saying "native"
};

// Found by GoogleTest through the argument's type, so a failing case is reported by its fixture
// and flags.
void PrintTo(const CodecCase& c, std::ostream* os)
{
    *os << c.fixture << (c.asStream ? " stream" : "") << (c.bigEndian ? " big-endian" : "");
}

class CodecTone : public testing::TestWithParam<CodecCase> {};

QByteArray swapped(QByteArray pcm)
{
    // Swaps the two bytes of each 16-bit sample. The bound i + 1 < size leaves an odd last byte
    // where it is.
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
        std::swap(pcm[i], pcm[i + 1]);
    return pcm;
}

// The fixture's tone in a movie, as an event sound or as stream sound.
QByteArray toneMovie(const CodecCase& c, int& frames)
{
    const auto packets = readFlvPackets(soundFixture(QString::fromLatin1(c.fixture)));
    std::vector<FlvPacket> audio;
    for (const FlvPacket& p : packets)
        if (p.audio)
            audio.push_back(p);
    // Without audio packets the result is empty and frames is left as it was. The caller has to
    // check for that before rendering.
    if (audio.empty())
        return {};
    // The FLV audio header and the SWF sound format byte share one layout: codec in the upper four
    // bits, then two bits of rate, one of sample size and one of channels. The first packet's
    // header can thus stand for the whole sound.
    uint8_t format = audio.front().header;
    if (c.asStream) {
        const bool speex = (format >> 4) == 11;
        // The shift gives 5512, 11024, 22048 or 44096, close enough to the nominal rates for
        // setting a frame rate. Speex (codec 11) runs at 16 kHz whatever its rate bits say.
        const int rate = speex ? 16000 : 5512 << ((format >> 2) & 3);
        const int perBlock = speex ? 4 * 320 : 4096;  // the Speex fixture's four 20 ms frames to a packet
        // The frame rate is chosen so that one packet lasts one frame. For Speex that is 16000 /
        // 1280 = 12.5 fps.
        SwfWriter swf(100, 100, double(rate) / perBlock);
        swf.tag(kStreamHead, streamHead(format, perBlock));
        for (const FlvPacket& p : audio)
            swf.tag(kStreamBlock, p.data).showFrame();
        // Two empty frames follow the last packet, and the caller must render them too for the end
        // of the sound to be heard.
        frames = int(audio.size()) + 2;
        swf.emptyFrames(2);
        return swf.bytes();
    }
    QByteArray data;
    for (const FlvPacket& p : audio)
        data += p.data;
    if ((format >> 4) == 2)
        data.prepend(QByteArray(2, '\0'));  // no samples of decoder delay to skip
    if (c.bigEndian) {
        data = swapped(data);
        // Clearing the codec bits turns a header such as 0x3E into 0x0E and keeps rate, size and
        // channels. The samples were swapped just before, so data and format change together.
        format &= 0x0F;  // the "native order" PCM of a big-endian machine
    }
    // The rate is needed for the sample count given to defineSound, where one second's worth of
    // samples is `rate`. Codecs 4 and 5 (Nellymoser at 16 and 8 kHz) and 11 (Speex) have fixed
    // rates that override the rate bits.
    const int rateOfFormat[] = {5512, 11025, 22050, 44100};
    int rate = rateOfFormat[(format >> 2) & 3];
    if ((format >> 4) == 4)
        rate = 16000;
    if ((format >> 4) == 5)
        rate = 8000;
    if ((format >> 4) == 11)
        rate = 16000;
    SwfWriter swf(100, 100, 12);
    swf.tag(kDefineSound, defineSound(1, format, uint32_t(rate), data)).tag(kStartSound, startSound(1)).showFrame();
    // Sixteen frames at 12 fps last about 1.33 s, which leaves room after the one-second tone for
    // its end to be found.
    swf.emptyFrames(15);
    frames = 16;
    return swf.bytes();
}

TEST_P(CodecTone, DecodesToTheTone)
{
    int frames = 0;
    const QByteArray swf = toneMovie(GetParam(), frames);
    ASSERT_FALSE(swf.isEmpty()) << "fixture missing";
    const auto left = channel(renderAudio(swf, frames), 0);
    ASSERT_FALSE(left.empty());
    const auto [first, last] = loudSpan(left);
    ASSERT_LT(first, last);
    // The tenth of a second of tolerance leaves room for the delay and padding that lossy codecs
    // add.
    EXPECT_NEAR(double(last - first) / kRate, 1.0, 0.1);
    EXPECT_NEAR(toneFrequency(left), 440.0, 5.0);
    EXPECT_GT(rms(left, first, last), 1500.0);
    // No gaps: every 10 ms of the tone is heard.
    double quietest = 1e9;
    // A window of 441 samples holds about 4.4 periods of 440 Hz, so its level hardly depends on
    // where in the wave it starts. A last, shorter window is left out.
    for (size_t at = first; at + 441 <= last; at += 441)
        quietest = std::min(quietest, rms(left, at, at + 441));
    EXPECT_GT(quietest, 500.0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCodec, CodecTone,
    testing::Values(CodecCase{"tone-pcm-44100.flv", false, false}, CodecCase{"tone-pcm-44100.flv", false, true},
                    CodecCase{"tone-adpcm-22050.flv", true, false},
                    CodecCase{"tone-adpcm-44100-stereo.flv", true, false},
                    CodecCase{"tone-mp3-44100.flv", false, false}, CodecCase{"tone-mp3-22050.flv", false, false},
                    CodecCase{"tone-nellymoser-8000.flv", false, false},
                    CodecCase{"tone-nellymoser-11025.flv", false, false},
                    CodecCase{"tone-nellymoser-16000.flv", false, false},
                    CodecCase{"tone-nellymoser-22050.flv", false, false},
                    CodecCase{"tone-nellymoser-44100.flv", false, false},
                    CodecCase{"tone-speex-16000.flv", false, false}, CodecCase{"tone-speex-16000.flv", true, false},
                    CodecCase{"tone-speex-16000-single.flv", false, false}));

TEST(FlashSound, EightBitPcmIsUnsigned)
{
    QFile raw(soundFixture(QStringLiteral("tone-u8-11025.raw")));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray data = raw.readAll();
    SwfWriter swf(100, 100, 12);
    // Format 0x04 is codec 0, rate code 1 (11025 Hz), 8 bits, mono. One byte is one sample, so the
    // byte count serves as the sample count.
    swf.tag(kDefineSound, defineSound(1, 0x04, uint32_t(data.size()), data)).tag(kStartSound, startSound(1)).showFrame();
    swf.emptyFrames(15);
    const auto left = channel(renderAudio(swf.bytes(), 16), 0);
    EXPECT_NEAR(toneFrequency(left), 440.0, 5.0);
    // Read as signed, the silence around the tone would be a loud offset.
    EXPECT_LT(std::abs(left.back()), 300);
}

// A tenth of a second of tone, started with `info`, over a second of frames.
std::vector<int16_t> eventSound(const Info& info, int startFrames = 1)
{
    SwfWriter swf(100, 100, 10);
    swf.tag(kDefineSound, defineSound(1, 0x3E, 4410, pcmTone(441, kRate, 4410)));
    // Puts one start tag in each of the first startFrames frames, so the starts lie 0.1 s apart.
    // The movie stays ten frames long as long as startFrames is at most 10.
    for (int i = 0; i < startFrames; ++i)
        swf.tag(kStartSound, startSound(1, info)).showFrame();
    swf.emptyFrames(10 - startFrames);
    return renderAudio(swf.bytes(), 10);
}

size_t loudLength(const std::vector<int16_t>& samples)
{
    const auto [first, last] = loudSpan(samples);
    return first < last ? last - first + 1 : 0;
}

TEST(FlashSound, EventSoundPlaysItsLoopsBetweenItsPoints)
{
    struct Case {
        Info info;
        double seconds;
    };
    // In and out points count samples at 44.1 kHz and cut every loop: (4410 - 2205) × 2 = 4410
    // samples and 1103 × 4 = 4412 samples both come to about 0.1 s.
    const Case cases[] = {
        {{}, 0.1},
        {{.loops = 3}, 0.3},
        {{.inPoint = 2205, .loops = 2}, 0.1},
        {{.outPoint = 1103, .loops = 4}, 0.1},
    };
    for (const Case& c : cases) {
        const auto left = channel(eventSound(c.info), 0);
        EXPECT_NEAR(double(loudLength(left)) / kRate, c.seconds, 0.005) << "loops " << c.info.loops;
    }
}

TEST(FlashSound, EnvelopeShapesEachChannel)
{
    // Left fades out over the first loop; right stays silent throughout.
    Info info{.loops = 2, .envelope = {{0, 32768, 0}, {4410, 0, 0}}};
    const auto stereo = eventSound(info);
    const auto left = channel(stereo, 0);
    const auto right = channel(stereo, 1);
    // The first 10 ms lie near full level, where the tone's rms is about 8485. In the last 10 ms
    // before sample 4410 a straight fade is down to a tenth or less, far below 1500.
    EXPECT_GT(rms(left, 0, 441), 6000);
    EXPECT_LT(rms(left, 3969, 4410), 1500);
    EXPECT_LT(rms(left, 4410, 8820), 10);  // the envelope holds its last level
    EXPECT_LT(rms(right), 10);
}

TEST(FlashSound, NoMultipleAndStop)
{
    // Started in three frames in a row: plays three times over itself, or once.
    const auto many = channel(eventSound({.loops = 10}, 3), 0);
    const auto once = channel(eventSound({.noMultiple = true, .loops = 10}, 3), 0);
    // Samples 8820 to 13230 are the third frame, when the starts of all three frames sound
    // together. They lie exactly one loop apart, so the copies line up and add. Three times 12000
    // is 36000, more than a 16-bit sample can hold, so the bound stays well under three.
    EXPECT_GT(rms(many, 8820, 13230), 1.8 * rms(once, 8820, 13230));

    SwfWriter swf(100, 100, 10);
    swf.tag(kDefineSound, defineSound(1, 0x3E, 4410, pcmTone(441, kRate, 4410)));
    // Two frames are shown before the stop tag's frame, which gives the 0.2 s expected below.
    swf.tag(kStartSound, startSound(1, {.loops = 100})).showFrame().showFrame();
    swf.tag(kStartSound, startSound(1, {.stop = true})).showFrame();
    swf.emptyFrames(3);
    const auto stopped = channel(renderAudio(swf.bytes(), 6), 0);
    EXPECT_NEAR(double(loudLength(stopped)) / kRate, 0.2, 0.005);
}

TEST(FlashSound, ScriptStopSoundsSilencesEverything)
{
    SwfWriter swf(100, 100, 10);
    swf.tag(kDefineSound, defineSound(1, 0x3E, 4410, pcmTone(441, kRate, 4410)));
    swf.tag(kStartSound, startSound(1, {.loops = 100})).showFrame();
    // The script runs in the second frame, so just the first frame's 0.1 s of the 10 s of loops
    // may be heard.
    swf.tag(kDoAction, assembleActions(QStringLiteral("stopSounds"))).showFrame();
    swf.emptyFrames(3);
    const auto left = channel(renderAudio(swf.bytes(), 5), 0);
    EXPECT_NEAR(double(loudLength(left)) / kRate, 0.1, 0.005);
}

TEST(FlashSound, StartSound2FindsTheSoundByItsExportedName)
{
    // The export is named "beep": the first two names differ from it only in case and must play,
    // the third matches nothing and must stay silent.
    for (const char* name : {"Beep", "BEEP", "other"}) {
        SwfWriter swf(100, 100, 10);
        swf.tag(kDefineSound, defineSound(7, 0x3E, 4410, pcmTone(441, kRate, 4410)));
        swf.tag(56, SwfInteractive::exportAsset(7, QStringLiteral("beep")));
        // StartSound2 names its sound with a zero-terminated string where StartSound has a 16-bit
        // id. mid(2) drops that id and keeps the sound info that follows it.
        swf.tag(89, QByteArray(name) + '\0' + startSound(0).mid(2)).showFrame();
        swf.emptyFrames(3);
        const auto left = channel(renderAudio(swf.bytes(), 4), 0);
        const bool exported = QByteArray(name).toLower() == "beep";
        EXPECT_NEAR(double(loudLength(left)) / kRate, exported ? 0.1 : 0.0, 0.005) << name;
    }
}

TEST(FlashSound, ALongEventSoundDecodesWhileTheMoviePlaysOn)
{
    // A minute of MP3: the frames of the one-second fixture over and over.
    QByteArray frames;
    for (const FlvPacket& p : readFlvPackets(soundFixture(QStringLiteral("tone-mp3-44100.flv"))))
        if (p.audio)
            frames += p.data;
    ASSERT_FALSE(frames.isEmpty());
    const int seconds = 60;
    SwfWriter swf(100, 100, 10);
    // Format 0x2E is MP3 at 44.1 kHz, 16 bits, mono. The two zero bytes are the count of samples
    // to skip that precedes MP3 data in a DefineSound.
    swf.tag(kDefineSound, defineSound(1, 0x2E, uint32_t(seconds * kRate), QByteArray(2, '\0') + frames.repeated(seconds)));
    swf.tag(kStartSound, startSound(1)).showFrame();
    const auto movie = flash::ParseSwf(swf.bytes());
    // Relies on DefineSound being the first tag written to the movie.
    const auto definition = flash::readDefineSound(movie->frames[0].tags[0].body);
    ASSERT_TRUE(definition);
    QElapsedTimer clock;
    clock.start();
    // Decodes once on this thread to get both the time it takes here and the length to expect.
    // Values come in stereo pairs, hence the division by two.
    const size_t decodedLength = flash::EventSoundBank::decode(*definition, kRate).size() / 2;
    const qint64 decodeMs = clock.elapsed();

    flash::RunningMovie running(movie);
    flash::MovieSound sound(movie, *running.root().timeline, flash::MovieSound::Decoding::OnWorker);
    // Has to come before start(), which runs the frame holding the start tag.
    running.setSoundTriggers(&sound);
    clock.restart();
    running.start();
    // The limit is a fraction of the time just measured, so it scales with the speed of the
    // machine.
    EXPECT_LT(clock.elapsed(), decodeMs / 4) << "the frame that starts the sound waits for no decoding";

    // The sound starts once decoded, from its beginning, and plays in full.
    std::vector<int16_t> block(2 * 4410);
    // mix() is called without pacing, and blocks stay silent until the worker has finished. The
    // wait is therefore limited by real time, 20 s, and not by a number of blocks.
    clock.restart();
    do
        sound.mix(block.data(), 4410);
    while (rms(block) < 1 && clock.elapsed() < 20000);
    ASSERT_GE(rms(block), 1) << "the sound never started";
    size_t heard = 0;
    // The first loud block is already in hand from the loop above, so it is counted before the
    // next one is mixed.
    while (rms(block) >= 1) {
        heard += 4410;
        sound.mix(block.data(), 4410);
    }
    // The length is counted in whole blocks of 0.1 s, so the tolerance is two blocks.
    EXPECT_NEAR(double(heard) / kRate, double(decodedLength) / kRate, 0.2);
}

// One frame's block of a PCM stream at 10 fps, holding `level` throughout.
QByteArray levelBlock(int level)
{
    SwfBitWriter block;
    for (int i = 0; i < kRate / 10; ++i)
        block.u16(uint16_t(level));
    return block.data();
}

TEST(FlashSound, AClipsStreamPlaysInStepWithTheClip)
{
    // Clip 5 streams the level 100 × (k + 1) in its frame k and stops itself
    // in frame 4; the root places it in its frame 1.
    std::vector<std::vector<SwfTagBuilder::Tag>> frames(8);
    frames[0].push_back({kStreamHead, streamHead(0x3E, kRate / 10)});
    for (int k = 0; k < 8; ++k)
        frames[size_t(k)].push_back({kStreamBlock, levelBlock(100 * (k + 1))});
    // The frame that stops also carries a block, of level 500, which must not be heard.
    frames[4].push_back({kDoAction, assembleActions(QStringLiteral("stop"))});
    SwfWriter swf(100, 100, 10);
    swf.tag(39, SwfTagBuilder::sprite(5, frames)).showFrame();
    swf.tag(26, SwfInteractive::placeNamed(1, 5, QStringLiteral("clip"))).showFrame();
    swf.emptyFrames(8);
    const auto left = channel(renderAudio(swf.bytes(), 10), 0);
    ASSERT_EQ(left.size(), size_t(kRate));
    EXPECT_EQ(left[2000], 0);
    // The clip starts one frame after the root, so its frame k is heard in root frame k + 1. For k
    // = 3 that is sample 4 × 4410 + 2000 = 19640, with level 400.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(left[size_t((k + 1) * kRate / 10 + 2000)], 100 * (k + 1)) << "clip frame " << k;
    EXPECT_EQ(rms(left, size_t(5 * kRate / 10)), 0.0) << "the stopped clip is silent";
}

// A PCM stream whose block in frame k holds the level 100 × (k + 1) throughout.
QByteArray levelStream(int frames, const QString& firstFrameScript = {})
{
    const int perBlock = kRate / 10;
    SwfWriter swf(100, 100, 10);
    swf.tag(kStreamHead, streamHead(0x3E, uint16_t(perBlock)));
    for (int k = 0; k < frames; ++k) {
        swf.tag(kStreamBlock, levelBlock(100 * (k + 1)));
        if (k == 0 && !firstFrameScript.isEmpty())
            swf.tag(kDoAction, assembleActions(firstFrameScript));
        swf.showFrame();
    }
    return swf.bytes();
}

TEST(FlashSound, StreamSoundKeepsItsFrames)
{
    const auto left = channel(renderAudio(levelStream(20), 20), 0);
    ASSERT_EQ(left.size(), size_t(2 * kRate));
    // An offset of 2000 lands near the middle of a frame's 4410 samples, away from the borders
    // where the level changes.
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(left[size_t(k * kRate / 10 + 2000)], 100 * (k + 1)) << "frame " << k;
}

TEST(FlashSound, AGotoIntoAStreamPlaysOnFromThatFrame)
{
    const auto left = channel(renderAudio(levelStream(40, QStringLiteral("gotoFrame 25\nplay")), 5), 0);
    ASSERT_FALSE(left.empty());
    // gotoFrame counts from 0, so it lands on k = 25 with level 100 × 26 = 2600, and the first
    // frame's own level of 100 is not heard. One frame later k = 26 gives 2700.
    EXPECT_EQ(left[10], 2600);
    EXPECT_EQ(left[size_t(kRate / 10 + 10)], 2700);
}

TEST(FlashSound, MusicVideoSoundEndsWithItsLastFrame)
{
    // ffmpeg's own SWF: MP3 stream sound of 4 s beside 48 frames of 12 fps.
    const QString path = soundFixture(QStringLiteral("music-video.swf"));
    const auto left = channel(renderAudioOfFile(path, 48), 0);
    ASSERT_EQ(left.size(), size_t(4 * kRate));
    const auto [first, last] = loudSpan(left);
    // The sound must begin within the first frame and last into the final one, each a twelfth of a
    // second long.
    EXPECT_LT(double(first) / kRate, 1.0 / 12);
    EXPECT_GT(double(last) / kRate, 4.0 - 1.0 / 12);
    EXPECT_NEAR(toneFrequency(left), 440.0, 5.0);
}

}  // namespace
