/*
 * Checks that a movie shows the right thing after jumping between frames in any order. busyMovie()
 * builds the one movie used throughout, and RenderedMovie plays it. The first test compares
 * pictures with those of fresh instances sent straight to the frame, the second compares display
 * lists with an instance stepped through frame by frame, and the third asks for frames beyond both
 * ends. An instance keeps its state between calls, so the order of the showFrame calls is part of
 * what is tested.
 */
#include "platform/flash/player/RunningMovie.h"
#include "tests/platform/flash_render/RenderHarness.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <random>

namespace {

using namespace SwfTagBuilder;

// Twips per pixel; shape edges and placement matrices are in twips.
constexpr int px = 20;
constexpr int kFrames = 150;

// Objects come and go, move, change colour and morph; a sprite of five frames loops inside.
QByteArray busyMovie()
{
    SwfWriter swf(64, 64);
    swf.setBackground(255, 255, 255);
    // Three 10 px squares with hues 100, 200 and 300, so a wrong character at a depth changes the
    // picture.
    for (uint16_t id = 1; id <= 3; ++id) {
        SwfShapeBuilder shape;
        shape.fill1(shape.solidFill(QColor::fromHsv(id * 100, 255, 220))).rect(0, 0, 10 * px, 10 * px);
        swf.tag(shape.tagCode(), shape.body(id, 0, 10 * px, 0, 10 * px));
    }
    // The first frame places character 1 and the other four only move it, to 4, 8, 12 and 16 px,
    // so the picture tells which sprite frame is showing.
    std::vector<std::vector<Tag>> spriteFrames;
    for (int f = 0; f < 5; ++f)
        spriteFrames.push_back({{PlaceObject2, placeObject2({.depth = 1, .character = f == 0 ? std::optional<uint16_t>(1) : std::nullopt,
                                                             .matrix = QTransform::fromTranslate(f * 4 * px, 0),
                                                             .move = f != 0})}});
    swf.tag(DefineSprite, sprite(4, spriteFrames));
    SwfShapeBuilder start, end;
    // A morph pairs its start and end edges one to one, so both outlines are rectangles. The fill
    // is chosen on the start edges only.
    start.fill1(1).rect(0, 0, 10 * px, 10 * px);
    end.rect(30 * px, 30 * px, 20 * px, 5 * px);
    swf.tag(DefineMorphShape, SwfShapeBuilder::morphBody(5, {{QColor(255, 0, 0), QColor(0, 0, 255)}}, start, end));

    for (int frame = 0; frame < kFrames; ++frame) {
        // Depths cycle through 1 to 7 while removals come every 11 frames, so the two drift
        // against each other. Frame 3 removes from depth 4, which is still empty; frame 14 removes
        // from depth 1, used in frames 0 and 7.
        const uint16_t depth = static_cast<uint16_t>(1 + frame % 7);
        if (frame % 11 == 3)
            swf.tag(RemoveObject2, removeObject2(depth));
        else
            swf.tag(PlaceObject2, placeObject2({.depth = depth, .character = static_cast<uint16_t>(1 + frame % 3),
                                                .matrix = QTransform::fromTranslate((frame * 7 % 54) * px, (frame * 13 % 54) * px)}));
        // The sprite is placed again at frames 0, 40, 80 and 120, at a depth the squares never
        // use.
        if (frame % 40 == 0)
            swf.tag(PlaceObject2, placeObject2({.depth = 20, .character = 4, .matrix = QTransform::fromTranslate(0, 50 * px)}));
        // Placed once in frame 0, then only its ratio changes: frame 75 gives 75 * 65535 / 150 =
        // 32767, and the last frame 65098, just short of the full end shape.
        swf.tag(PlaceObject2, placeObject2({.depth = 30, .character = frame == 0 ? std::optional<uint16_t>(5) : std::nullopt,
                                            .ratio = static_cast<uint16_t>(frame * 65535 / kFrames), .move = frame != 0}));
        swf.showFrame();
    }
    return swf.bytes();
}

// A jump is the Flash Player's goto on the root: the root's own objects are
// as playing through leaves them, whichever frame the jump starts from; clips
// placed in the frames jumped over start at their first frame.
TEST(Seek, AnyJumpShowsWhatAJumpFromTheStartShows)
{
    const QByteArray bytes = busyMovie();
    std::vector<QImage> expected;
    for (int frame = 0; frame < kFrames; ++frame) {
        // A new instance for each frame keeps anything left over from an earlier jump out of the
        // expected pictures.
        RenderedMovie fresh(bytes);
        fresh.gotoFrame(frame);
        expected.push_back(fresh.paint(QSize(64, 64)));
    }

    RenderedMovie jumping(bytes);
    // The fixed seed gives the same targets on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Long jumps both ways, the first and last frames, and a single step back from 37 to 36. Each
    // jump starts where the previous one ended.
    std::vector<int> targets{kFrames - 1, 0, 100, 37, 36, 99, 33, 64, 140, 5, 130};
    for (int i = 0; i < 25; ++i)
        targets.push_back(static_cast<int>(random() % kFrames));
    for (int target : targets) {
        jumping.showFrame(target);
        EXPECT_EQ(jumping.paint(QSize(64, 64)), expected[static_cast<size_t>(target)]) << "frame " << target;
    }
}

// The root's objects after a jump are those of playing through (the sprite at
// depth 20 aside, which plays on by itself when played through).
TEST(Seek, RootObjectsAfterAJumpAreThoseOfPlayingThrough)
{
    const QByteArray bytes = busyMovie();
    RenderedMovie stepped(bytes);
    RenderedMovie jumping(bytes);
    for (int frame = 0; frame < kFrames; ++frame) {
        // Stepping comes before the filter below, since this instance has to pass through every
        // frame even though only frames 5, 22, 39 and so on are compared.
        stepped.showFrame(frame);
        if (frame % 17 != 5)
            continue;
        // Going to the mirrored frame first makes early frames be reached backwards and late ones
        // forwards: frame 5 from 144, frame 141 from 8.
        jumping.showFrame(kFrames - 1 - frame);
        jumping.showFrame(frame);
        auto& a = dynamic_cast<flash::RunningMovie&>(stepped.renderer());
        auto& b = dynamic_cast<flash::RunningMovie&>(jumping.renderer());
        // This must stop the test, because the loop below indexes both lists by the size of the
        // first. Entries are compared by position, so the order has to match too.
        ASSERT_EQ(a.displayList().size(), b.displayList().size()) << "frame " << frame;
        for (size_t i = 0; i < a.displayList().size(); ++i) {
            const flash::DisplayObject& x = *a.displayList()[i];
            const flash::DisplayObject& y = *b.displayList()[i];
            EXPECT_EQ(x.depth, y.depth);
            EXPECT_EQ(x.characterId, y.characterId);
            EXPECT_EQ(x.matrix, y.matrix);
            EXPECT_EQ(x.ratio, y.ratio);
        }
    }
}

TEST(Seek, FramesOutsideTheMovieAreIgnored)
{
    const QByteArray bytes = busyMovie();
    RenderedMovie movie(bytes);
    movie.showFrame(10);
    const QImage before = movie.paint(QSize(64, 64));
    // -1 and 150 are the nearest invalid frames, as the last valid one is 149. Frame 10 must stay
    // on screen after both.
    movie.showFrame(-1);
    movie.showFrame(kFrames);
    EXPECT_EQ(movie.paint(QSize(64, 64)), before);
}

}  // namespace
