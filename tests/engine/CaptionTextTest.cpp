/*
 * Checks the texts built for the window title, for files and for DVDs. Each builder gets a plain
 * state structure and returns a string, so no window or player is involved. Spaces are compared
 * exactly, including those at the end.
 */
#include "engine/CaptionText.h"

#include <gtest/gtest.h>

using namespace caption;

TEST(CaptionText, DisplayNameIsTheLastComponent)
{
    EXPECT_EQ(GetFileName(QStringLiteral("C:\\swf\\intro.swf")), QStringLiteral("intro.swf"));
    EXPECT_EQ(GetFileName(QStringLiteral("/home/u/movies/a.b.swf")), QStringLiteral("a.b.swf"));
    EXPECT_EQ(GetFileName(QStringLiteral("mixed/dir\\clip.avi")), QStringLiteral("clip.avi"));
    // A path ending in a separator has an empty last component, so the folder name is not used
    // instead.
    EXPECT_EQ(GetFileName(QStringLiteral("C:\\swf\\")), QString());
    EXPECT_EQ(GetFileName(QStringLiteral("alone.swf")), QStringLiteral("alone.swf"));
}

// One state and its expected caption. The kind is a bare number whose label appears in the
// expected text; 4 has none and gives empty brackets.
struct FileCaptionCase {
    const char* path;
    int kind;
    bool muted;
    bool paused;
    double rate;
    double scale;
    const char* expected;
};

class FileCaptionTest : public ::testing::TestWithParam<FileCaptionCase> {};

TEST_P(FileCaptionTest, Text)
{
    const FileCaptionCase& c = GetParam();
    FileCaptionState state;
    state.path = QString::fromUtf8(c.path);
    state.kind = c.kind;
    state.muted = c.muted;
    state.paused = c.paused;
    state.rate = c.rate;
    state.scale = c.scale;
    EXPECT_EQ(FileCaption(state), QString::fromUtf8(c.expected));
}

// Rate and scale appear with two decimals, and only when they differ from 1. With an empty path
// the caption is the bare program name, whatever the other fields hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileCaptionTest,
    ::testing::Values(
        FileCaptionCase{"", 9, false, false, 1.0, 1.0, "Korvane"},
        FileCaptionCase{"", 3, true, true, 2.0, 0.1, "Korvane"},
        FileCaptionCase{"C:\\swf\\intro.swf", 3, false, false, 1.0, 1.0, "intro.swf [Flash] "},
        // A movie's caption ignores mute, pause, rate and scale.
        FileCaptionCase{"C:\\swf\\intro.swf", 3, true, true, 0.75, 0.1, "intro.swf [Flash] "},
        FileCaptionCase{"/v/clip.avi", 2, false, false, 1.25, 1.0, "clip.avi [Video] (Rate:1.25)"},
        FileCaptionCase{"/v/clip.avi", 2, false, false, 0.75, 1.0, "clip.avi [Video] (Rate:0.75)"},
        FileCaptionCase{"/v/clip.avi", 2, false, false, 2.0, 1.0, "clip.avi [Video] (Rate:2.00)"},
        FileCaptionCase{"/a/song.mp3", 1, true, true, 1.0, 1.0, "song.mp3 [Audio] (Muted)(Paused)"},
        FileCaptionCase{"/p/pic.jpg", 0, false, false, 1.0, 0.1, "pic.jpg [Image] (Scale:0.10)"},
        FileCaptionCase{"/d/notes.txt", 4, false, false, 1.0, 1.0, "notes.txt [] "},
        FileCaptionCase{"/d/", 2, false, false, 1.0, 1.0, " [Video] "}));

TEST(CaptionText, LongNamesAreCutToTheCaptionLimit)
{
    FileCaptionState state;
    // With 400 characters the name alone is too long. It is the name that must give way, so that
    // the kind and the paused mark at the end survive.
    state.path = QStringLiteral("/m/") + QString(400, QLatin1Char('x')) + QStringLiteral(".avi");
    state.kind = 2;
    state.paused = true;
    const QString text = FileCaption(state);
    EXPECT_EQ(text.size(), kMaxCaptionLength);
    EXPECT_TRUE(text.endsWith(QStringLiteral(" [Video] (Paused)")));
}

// One state is carried through all the steps, so each expected text also contains what earlier
// steps set.
TEST(CaptionText, DvdCaption)
{
    DvdCaptionState state;
    EXPECT_EQ(DvdCaption(state), QStringLiteral("Korvane "));

    state.domain = 4;
    state.title = 1;
    state.chapter = 3;
    // No playback time reported yet: no title text.
    EXPECT_EQ(DvdCaption(state), QStringLiteral("Korvane "));
    // A non-zero time is what lets the title text appear, with title and chapter unchanged.
    state.seconds = 5;
    EXPECT_EQ(DvdCaption(state), QStringLiteral("Korvane  [Title 1 Chapter 3] "));

    state.paused = true;
    state.rate = 2.0;
    EXPECT_EQ(DvdCaption(state), QStringLiteral("Korvane (Paused) [Title 1 Chapter 3] (Rate:2.00)"));

    // Title, chapter and time are still set, so it is the domain alone that removes the title text
    // here.
    state.domain = 3;  // a menu
    state.muted = true;
    EXPECT_EQ(DvdCaption(state), QStringLiteral("Korvane (Muted)(Paused)(Rate:2.00)"));
}
