// The sounds of movies loaded or imported into the movie come from those
// movies' own libraries, though their ids are the movie's own ids too: heard
// through swfrender's --audio output, which mixes what the player mixes.

#include "SoundMovies.h"

#include "platform/flash/ScriptedMovie.h"
#include "platform/flash/player/MovieFolderFiles.h"
#include "platform/flash/sound/MovieSound.h"
#include "platform/flash/swf/SwfParser.h"
#include "tests/platform/flash_avm1/ScriptText.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfInteractive.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace SoundMovies;

namespace {

constexpr uint16_t kDefineSound = 14, kStartSound = 15, kStreamHead = 18, kStreamBlock = 19, kDoAction = 12,
                   kDefineShape3 = 32, kDefineButton2 = 34, kDefineButtonSound = 17, kStartSound2 = 89;
constexpr int kRate = 44100;
constexpr int kTenth = kRate / 10;
// The levels of the movie's own sound 1, of the loaded movie's sound 1 and of its stream.
constexpr int kOurs = 1000, kTheirs = 3000, kTheirStream = 2000;

// `samples` of 16-bit mono PCM at one level.
QByteArray levelPcm(int level, int samples)
{
    SwfBitWriter pcm;
    for (int i = 0; i < samples; ++i)
        pcm.u16(uint16_t(level));
    return pcm.data();
}

// Sound 1, a tenth of a second at `level`, exported as "tone".
void addTone(SwfWriter& swf, int level)
{
    swf.tag(kDefineSound, defineSound(1, 0x3E, kTenth, levelPcm(level, kTenth)));
    swf.tag(SwfTagBuilder::ExportAssets, SwfInteractive::exportAsset(1, QStringLiteral("tone")));
}

struct Child {
    bool startsTone = false;  // StartSound of its sound 1 in its first frame
    bool startsByName = false;  // StartSound2 of "tone" in its first frame
    bool streams = false;     // a stream block in each of its five frames
    QString script;           // in its first frame
};

// Five frames at 10 fps, stopping at the last.
QByteArray childMovie(const Child& child)
{
    SwfWriter swf(100, 100, 10, 7);
    addTone(swf, kTheirs);
    if (child.streams)
        swf.tag(kStreamHead, streamHead(0x3E, kTenth));
    for (int frame = 0; frame < 5; ++frame) {
        if (frame == 0 && child.startsTone)
            swf.tag(kStartSound, startSound(1));
        if (frame == 0 && child.startsByName)
            swf.tag(kStartSound2, QByteArray("tone", 5) + QByteArray(1, '\0'));
        if (child.streams)
            swf.tag(kStreamBlock, levelPcm(kTheirStream, kTenth));
        if (frame == 0 && !child.script.isEmpty())
            swf.tag(kDoAction, assembleActions(child.script));
        if (frame == 4)
            swf.tag(kDoAction, assembleActions(QStringLiteral("stop\n")));
        swf.showFrame();
    }
    return swf.bytes();
}

// Ten frames at 10 fps with its own sound 1 exported as "tone" (never started
// by itself), `first` run on frame 1, `third` on frame 3 and `fourth` on frame 4.
QByteArray mainMovie(const QString& first, const QString& third = {}, const QString& fourth = {})
{
    SwfWriter swf(100, 100, 10, 7);
    addTone(swf, kOurs);
    for (const QString& script : {first, QString(), third, fourth}) {
        if (!script.isEmpty())
            swf.tag(kDoAction, assembleActions(script));
        swf.showFrame();
    }
    swf.emptyFrames(6);
    return swf.bytes();
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The levels heard one after the other (silence left out).
std::vector<int> levelsHeard(const std::vector<int16_t>& samples)
{
    std::vector<int> levels;
    for (int16_t sample : samples)
        if (sample != 0 && (levels.empty() || levels.back() != sample))
            levels.push_back(sample);
    return levels;
}

double secondsHeard(const std::vector<int16_t>& samples)
{
    return double(std::count_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; })) / kRate;
}

// holder = createEmptyMovieClip("holder", 1); holder.loadMovie("child.swf")
QString loadIntoHolder()
{
    return script::call(QStringLiteral("this.createEmptyMovieClip"), {QStringLiteral("\"holder\""), QStringLiteral("1")})
           + script::call(QStringLiteral("holder.loadMovie"), {QStringLiteral("\"child.swf\"")});
}

// s = new Sound(target); s.attachSound("tone"); s.start(0, loops)
QString startTone(const QString& name, const QString& target, int loops = 1)
{
    return script::setNew(name, QStringLiteral("Sound"), target.isEmpty() ? QStringList{} : QStringList{target})
           + script::call(name + QStringLiteral(".attachSound"), {QStringLiteral("\"tone\"")})
           + script::call(name + QStringLiteral(".start"), {QStringLiteral("0"), QString::number(loops)});
}

TEST(LoadedMovieSound, EachMoviesSoundsComeFromItsOwnLibrary)
{
    using script::call;
    struct Case {
        const char* name;
        Child child;
        QString first, third, fourth;
        std::vector<int> levels;
        double seconds;
    };
    const Case cases[] = {
        {"a loaded movie's StartSound", {.startsTone = true}, loadIntoHolder(), {}, {}, {kTheirs}, 0.1},
        {"a loaded movie's StartSound2 of its export", {.startsByName = true}, loadIntoHolder(), {}, {}, {kTheirs}, 0.1},
        // Its last frame stops it, and its stream with it.
        {"a loaded movie's stream", {.streams = true}, loadIntoHolder(), {}, {}, {kTheirStream}, 0.4},
        {"a movie loaded into level 0", {.startsTone = true}, QStringLiteral("getURL \"child.swf\", \"_level0\"\n"), {}, {},
         {kTheirs}, 0.1},
        {"a Sound for a clip of the loaded movie", {}, loadIntoHolder(), startTone("s", "@holder"), {}, {kTheirs}, 0.1},
        {"a Sound for no clip: level 0's library", {}, loadIntoHolder(), startTone("s", {}), {}, {kOurs}, 0.1},
        {"a Sound the loaded movie makes for itself", {.script = startTone("s", "@this")}, loadIntoHolder(), {}, {},
         {kTheirs}, 0.1},
        {"a stop by name stops only that movie's sound", {}, loadIntoHolder(),
         startTone("g", {}, 100) + startTone("s", "@holder", 100), call("s.stop", {"\"tone\""}), {kOurs + kTheirs, kOurs},
         0.8},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        write(folder.filePath("child.swf"), childMovie(c.child));
        write(folder.filePath("main.swf"), mainMovie(c.first, c.third, c.fourth));
        const auto left = channel(renderAudioOfFile(folder.filePath("main.swf"), 10), 0);
        ASSERT_EQ(left.size(), size_t(kRate)) << c.name;
        EXPECT_EQ(levelsHeard(left), c.levels) << c.name;
        EXPECT_NEAR(secondsHeard(left), c.seconds, 0.002) << c.name;
    }
}

TEST(LoadedMovieSound, AnImportedClipPlaysTheSoundsOfItsOwnMovie)
{
    // lib.swf: sound 1 at its own level and clip 2 ("Chime") that starts it.
    SwfWriter lib(100, 100, 10, 7);
    addTone(lib, kTheirs);
    lib.tag(39, SwfTagBuilder::sprite(2, {{{kStartSound, startSound(1)}}}));
    lib.tag(SwfTagBuilder::ExportAssets, SwfInteractive::exportAsset(2, QStringLiteral("Chime")));
    lib.showFrame();
    // main.swf: its own sound 1, and "Chime" imported as its character 5, placed in frame 2.
    SwfWriter swf(100, 100, 10, 7);
    addTone(swf, kOurs);
    swf.tag(SwfTagBuilder::ImportAssets, SwfTagBuilder::importAssets(QStringLiteral("lib.swf"), {{5, QStringLiteral("Chime")}}));
    swf.showFrame();
    swf.tag(26, SwfInteractive::placeNamed(1, 5, QStringLiteral("chime"))).showFrame();
    swf.emptyFrames(8);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    write(folder.filePath("lib.swf"), lib.bytes());
    write(folder.filePath("main.swf"), swf.bytes());
    const auto left = channel(renderAudioOfFile(folder.filePath("main.swf"), 10), 0);
    ASSERT_EQ(left.size(), size_t(kRate));
    EXPECT_EQ(levelsHeard(left), std::vector<int>{kTheirs});
    EXPECT_NEAR(secondsHeard(left), 0.1, 0.002);
}

// DefineButtonSound: `button` plays `sound` when the pointer rolls over it.
QByteArray rollOverSound(uint16_t button, uint16_t sound)
{
    SwfBitWriter tag;
    tag.u16(button);
    tag.u16(0);      // over to idle: none
    tag.u16(sound);  // idle to over
    tag.u8(0);       // its SOUNDINFO: plain
    tag.u16(0);      // over to down: none
    tag.u16(0);      // down to over: none
    return tag.data();
}

// Sound 1 at `level` and button 3 (a 20 px square) that sounds it on roll-over.
void addSoundingButton(SwfWriter& swf, int level)
{
    addTone(swf, level);
    swf.tag(kDefineShape3, SwfInteractive::square(2, 20, Qt::red));
    swf.tag(kDefineButton2, SwfInteractive::button(3, 2, 2, {}));
    swf.tag(kDefineButtonSound, rollOverSound(3, 1));
}

TEST(LoadedMovieSound, ALoadedMoviesButtonSoundsItsOwnSound)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SwfWriter child(100, 100, 10, 7);
    addSoundingButton(child, kTheirs);
    child.tag(26, SwfInteractive::placeNamed(1, 3, QStringLiteral("b"))).showFrame();
    write(folder.filePath("child.swf"), child.bytes());
    // The main movie's own button 3 (never shown) sounds its own sound 1; it loads child.swf as level 1.
    SwfWriter swf(100, 100, 10, 7);
    addSoundingButton(swf, kOurs);
    swf.tag(kDoAction, assembleActions(QStringLiteral("getURL \"child.swf\", \"_level1\"\n"))).showFrame();
    swf.emptyFrames(3);
    const QString path = folder.filePath("main.swf");
    write(path, swf.bytes());

    const auto movie = flash::ParseSwf(swf.bytes(), path);
    flash::ScriptedMovie scripted(movie, path);
    flash::MovieEnvironment environment;
    environment.files = flash::MovieFolderFiles(path);
    scripted.interpreter()->setEnvironment(std::move(environment));
    flash::MovieSound sound(movie, *scripted.running().root().timeline);
    scripted.running().setSoundTriggers(&sound);
    scripted.running().start();
    scripted.running().tick();                                 // the load is answered
    scripted.running().pointerMoved(QPointF(200, 200), false);  // over the button, in twips
    std::vector<int16_t> mixed(2 * size_t(kTenth));
    sound.mix(mixed.data(), kTenth);
    EXPECT_EQ(levelsHeard(channel(mixed, 0)), std::vector<int>{kTheirs});
    EXPECT_NEAR(secondsHeard(channel(mixed, 0)), 0.1, 0.002);
}

}  // namespace
