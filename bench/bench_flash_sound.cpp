// Sound of Flash movies: how many seconds of audio each codec decodes in a
// second (resampled to the mixer's rate), and the CPU time of playing a
// three-minute movie with MP3 stream sound (timeline and mixing, without the
// real-time waits) beside ffmpeg decoding the same sound.
#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/sound/MovieSound.h"
#include "platform/flash/swf/SwfParser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

const QString kFixtures = QStringLiteral(KORVANE_BINARY_DIR "/fixtures/flash-sound-bench");

// With RUSAGE_CHILDREN only children that have ended and been waited for count; QProcess::execute
// waits, so a difference taken around it holds the whole run of ffmpeg.
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    // Whole seconds and microseconds are summed apart: 1 s user and 0 s system with 700000 and
    // 500000 microseconds give 1 + 1.2 = 2.2.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A sample made once into the build folder with ffmpeg.
QString sample(const QString& name, const QStringList& ffmpegArguments)
{
    const QString path = kFixtures + QLatin1Char('/') + name;
    // An existing file is reused whatever the arguments say, so changed arguments need a new name
    // or the old file deleted.
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(kFixtures);
        QProcess::execute(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-v", "error", "-y"} + ffmpegArguments + QStringList{path});
    }
    return path;
}

// Ten seconds of music-like sound (two tones and noise) in an FLV of `codec`.
QString toneSample(const QString& codec, int rate)
{
    // Codec and rate are part of the name, so each pair gets its own cached file.
    return sample(QStringLiteral("ten-seconds-%1-%2.flv").arg(codec).arg(rate),
                  {"-f", "lavfi", "-i", QStringLiteral("sine=f=440:d=10:sample_rate=%1").arg(rate), "-f", "lavfi", "-i",
                   QStringLiteral("anoisesrc=d=10:a=0.05:r=%1").arg(rate), "-filter_complex", "amix=inputs=2", "-c:a", codec,
                   "-f", "flv"});
}

// The audio of an FLV as one DefineSound's data.
flash::SoundDefinition soundOf(const QString& path, QByteArray& storage)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray flv = file.readAll();
    flash::SoundDefinition sound;
    // Skips the 9-byte FLV header and the 4-byte size field that precedes the first tag.
    qsizetype at = 13;
    uint8_t format = 0;
    while (at + 11 <= flv.size()) {
        // The payload size is 24-bit big-endian: bytes 00 01 A2 give 256 + 162 = 418.
        const int size = (uint8_t(flv[at + 1]) << 16) | (uint8_t(flv[at + 2]) << 8) | uint8_t(flv[at + 3]);
        // Type 8 is an audio tag. Its first payload byte describes the format and the sound
        // follows, so size - 1 bytes are kept and a tag of one byte adds nothing.
        if (flv[at] == 8 && size > 1) {
            format = uint8_t(flv[at + 11]);
            storage += flv.mid(at + 12, size - 1);
        }
        // Steps over the 11-byte tag header, the payload and the 4-byte size after it: from 13
        // with size 418 the next tag is at 446.
        at += 11 + size + 4;
    }
    sound.format = flash::soundFormatOf(format);
    // Points into storage, so it is set only once appending, which may reallocate, is over; the
    // caller must keep storage alive and unchanged while the definition is used.
    sound.data = {reinterpret_cast<const uint8_t*>(storage.constData()), size_t(storage.size())};
    return sound;
}

void BM_DecodeCodec(benchmark::State& state, const QString& codec, int rate)
{
    QByteArray storage;
    const flash::SoundDefinition sound = soundOf(toneSample(codec, rate), storage);
    // A file that is absent or holds no audio tags leaves storage empty.
    if (storage.isEmpty()) {
        state.SkipWithError("ffmpeg made no sample");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(flash::EventSoundBank::decode(sound, flash::SoundMixer::kRate));
    // Each iteration decodes the ten-second sample, so 50 iterations in half a second report 1000.
    state.counters["audio_s_per_s"] = benchmark::Counter(10.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_DecodeCodec, pcm_s16le, QStringLiteral("pcm_s16le"), 44100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeCodec, adpcm_swf, QStringLiteral("adpcm_swf"), 22050)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeCodec, mp3, QStringLiteral("libmp3lame"), 44100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeCodec, nellymoser, QStringLiteral("nellymoser"), 22050)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeCodec, speex, QStringLiteral("libspeex"), 16000)->Unit(benchmark::kMillisecond);

QString threeMinuteMovie()
{
    // The picture runs at 12 frames a second, which the kRate / 12 samples mixed per frame in the
    // benchmark below must match.
    return sample(QStringLiteral("three-minutes-mp3.swf"),
                  {"-f", "lavfi", "-i", "sine=f=440:d=180:sample_rate=44100", "-f", "lavfi", "-i",
                   "color=c=green:s=160x120:r=12:d=180", "-c:a", "libmp3lame", "-b:a", "128k", "-c:v", "flv1", "-f", "swf"});
}

// The player's work for the whole movie: every frame's timeline, its video
// frame painted nowhere, and every sample mixed.
void BM_Mp3StreamMovieThreeMinutes(benchmark::State& state)
{
    const QString path = threeMinuteMovie();
    const auto movie = flash::ParseSwfFile(path);
    if (movie->frameCount() == 0) {
        state.SkipWithError("ffmpeg made no movie");
        return;
    }
    double playerCpu = 0, ffmpegCpu = 0;
    for (auto _ : state) {
        const double before = cpuSeconds(RUSAGE_SELF);
        flash::RunningMovie running(movie);
        flash::MovieSound sound(movie, *running.root().timeline);
        // Attached before start() so that the sound is in place when the first frame plays.
        running.setSoundTriggers(&sound);
        // Looping is off because one pass through the frames is what gets measured.
        running.setLoop(false);
        // Two 16-bit values for each sample of a twelfth of a second, with room for one sample
        // more than mix() is asked for.
        std::vector<int16_t> pcm(size_t(flash::SoundMixer::kRate / 12 + 1) * 2);
        running.start();
        for (int frame = 0; frame < running.frameCount(); ++frame) {
            // start() covers the first frame, so a movie of N frames takes N - 1 ticks but N
            // mixes.
            if (frame > 0)
                running.tick();
            sound.mix(pcm.data(), flash::SoundMixer::kRate / 12);
        }
        playerCpu += cpuSeconds(RUSAGE_SELF) - before;

        // Read after the player's share is closed; -vn leaves out the video, so ffmpeg decodes
        // just the sound.
        const double childBefore = cpuSeconds(RUSAGE_CHILDREN);
        QProcess::execute(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-i", path, "-vn", "-f", "null", "-"});
        ffmpegCpu += cpuSeconds(RUSAGE_CHILDREN) - childBefore;
    }
    state.counters["player_cpu_s"] = playerCpu / double(state.iterations());
    state.counters["ffmpeg_cpu_s"] = ffmpegCpu / double(state.iterations());
}
// The timed loop also spans the wait for ffmpeg, so the comparison lies in the two counters,
// averages over the three passes.
BENCHMARK(BM_Mp3StreamMovieThreeMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
