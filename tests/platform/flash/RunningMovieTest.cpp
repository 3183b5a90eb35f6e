// The running movie without scripts: the root's playhead, clips that play on
// by themselves, and the Flash Player's gotos.

#include "platform/flash/player/RunningMovie.h"
#include "platform/flash/swf/SwfParser.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <gtest/gtest.h>

namespace {

using namespace SwfTagBuilder;
using flash::RunningMovie;

// Twips in a pixel. SWF gives shape coordinates and translations in twentieths of a pixel.
constexpr int px = 20;

// A red square of 10 x 10 pixels with its corner at the origin. The bounds given to body() are
// pairs, low and high for each axis, and must enclose the drawn rectangle.
QByteArray square(uint16_t id)
{
    SwfShapeBuilder shape;
    shape.fill1(shape.solidFill(QColor(255, 0, 0))).rect(0, 0, 10 * px, 10 * px);
    return shape.body(id, 0, 10 * px, 0, 10 * px);
}

// There is no character here: with `move` set, the tag changes the object already at that depth
// and places nothing new. The position is absolute, so moveTo(1, 3) means 3 pixels from the
// origin, not 3 further on.
Tag moveTo(uint16_t depth, int x)
{
    return {PlaceObject2, placeObject2({.depth = depth, .matrix = QTransform::fromTranslate(x * px, 0), .move = true})};
}

// `frames` empty root frames around a four-frame clip (id 2) that moves a square.
std::unique_ptr<RunningMovie> movieWithClip(int frames)
{
    SwfWriter swf(100, 100);
    swf.tag(32, square(1));
    // The sprite is a list of frames, each a list of tags. Its first frame places the square and
    // the other three move it to 1, 2 and 3 pixels, so the square's offset tells which clip frame
    // is shown.
    swf.tag(DefineSprite, sprite(2, {{{PlaceObject2, placeObject2({.depth = 1, .character = 1})}},
                                     {moveTo(1, 1)}, {moveTo(1, 2)}, {moveTo(1, 3)}}));
    // The clip is placed in the root's first frame, which is why `frames - 1` empty ones follow.
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
    swf.showFrame();
    swf.emptyFrames(frames - 1);
    return std::make_unique<RunningMovie>(flash::ParseSwf(swf.bytes()));
}

// The movies here put a single object on the root, so the first entry is the clip. The reference
// is good only while that object stays on the display list.
const flash::DisplayObject& clipOf(RunningMovie& movie)
{
    return *movie.displayList().at(0);
}

TEST(RunningMovie, LoopOffStopsAtTheLastFrameOneTickLater)
{
    auto owned = movieWithClip(3);
    RunningMovie& movie = *owned;
    movie.setLoop(false);
    movie.start();
    movie.tick();
    movie.tick();
    EXPECT_EQ(movie.currentFrame(), 2);
    EXPECT_TRUE(movie.isPlaying());
    // The last frame gets its full time on screen: the second tick shows it, and the third finds
    // no next frame and stops. The end flag holds for that one tick, and the fourth clears it.
    movie.tick();
    EXPECT_FALSE(movie.isPlaying());
    EXPECT_TRUE(movie.reachedEnd());
    EXPECT_EQ(movie.currentFrame(), 2);
    movie.tick();
    EXPECT_FALSE(movie.reachedEnd()) << "the end is reached once";
}

TEST(RunningMovie, LoopOnWrapsToTheFirstFrame)
{
    auto owned = movieWithClip(3);
    RunningMovie& movie = *owned;
    movie.start();
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        movie.tick();
        seen.push_back(movie.currentFrame());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
    EXPECT_TRUE(movie.isPlaying());
}

TEST(RunningMovie, AClipAnimatesOnAStoppedRoot)
{
    auto owned = movieWithClip(10);
    RunningMovie& movie = *owned;
    movie.start();
    movie.setPlaying(false);
    std::vector<int> clipFrames;
    for (int i = 0; i < 6; ++i) {
        movie.tick();
        clipFrames.push_back(clipOf(movie).frame);
    }
    EXPECT_EQ(movie.currentFrame(), 0);
    EXPECT_EQ(clipFrames, (std::vector<int>{1, 2, 3, 0, 1, 2}));
    // Six ticks through four frames leave the clip on frame 6 - 4 = 2, where the square stands at
    // 2 pixels.
    EXPECT_EQ(clipOf(movie).children.at(0)->matrix.dx(), 2 * px);
}

TEST(RunningMovie, GotoClampsAndKeepsTheStoppedState)
{
    auto owned = movieWithClip(10);
    RunningMovie& movie = *owned;
    movie.start();
    movie.setPlaying(false);
    for (const auto& [target, shown] : {std::pair{5, 5}, {99, 9}, {-4, 0}, {0, 0}}) {
        movie.gotoRootFrame(target);
        EXPECT_EQ(movie.currentFrame(), shown);
        EXPECT_FALSE(movie.isPlaying());
    }
}

// A jump back keeps an object at the same depth with the same character: the
// clip placed on frame 0 keeps playing where it was.
TEST(RunningMovie, AJumpBackKeepsTheObjectsThatStay)
{
    auto owned = movieWithClip(10);
    RunningMovie& movie = *owned;
    movie.start();
    for (int i = 0; i < 6; ++i)
        movie.tick();
    const flash::DisplayObject* clip = &clipOf(movie);
    // The root is at frame 6 and the clip, after wrapping once, at 6 - 4 = 2. The address taken
    // above shows whether the jump keeps the object or builds a new one that looks the same.
    ASSERT_EQ(clip->frame, 2);
    movie.gotoRootFrame(1);
    EXPECT_EQ(&clipOf(movie), clip);
    EXPECT_EQ(clipOf(movie).frame, 2);
}

// A clip placed in a frame jumped over starts at its first frame; one placed
// after the target goes.
TEST(RunningMovie, AJumpPlacesNewClipsAtTheirFirstFrameAndDropsLaterOnes)
{
    SwfWriter swf(100, 100);
    swf.tag(32, square(1));
    swf.tag(DefineSprite, sprite(2, {{{PlaceObject2, placeObject2({.depth = 1, .character = 1})}}, {moveTo(1, 1)}}));
    swf.emptyFrames(3);
    // Three empty frames come first, so the clip appears in root frame 3 of 9.
    swf.tag(PlaceObject2, placeObject2({.depth = 5, .character = 2}));
    swf.showFrame();
    swf.emptyFrames(5);
    RunningMovie movie(flash::ParseSwf(swf.bytes()));
    movie.start();
    movie.gotoRootFrame(7);
    ASSERT_EQ(movie.displayList().size(), 1u);
    // The jump passes from frame 3 to frame 7, yet the clip has not played the four frames in
    // between.
    EXPECT_EQ(clipOf(movie).frame, 0);
    EXPECT_EQ(clipOf(movie).depth, 5);
    // Frame 2 comes before the placement, so the clip must go.
    movie.gotoRootFrame(2);
    EXPECT_TRUE(movie.displayList().empty());
}

}  // namespace
