/*
 * Probes the authored discs and compares what is reported with how they were made: first the same
 * facts for each way of naming a source, then the menu disc's titles in detail, and last the error
 * text for sources that hold no disc. Probing returns something testable as a bool, and the error
 * string is printed when a disc that should pass does not.
 */
#include "tests/platform/dvd/DvdFixture.h"

#include "platform/dvd/DvdDiscInfo.h"

#include <QFileInfo>

using namespace dvd;

namespace {

struct SourceCase {
    const char* source;
    bool firstPlay;
    bool menus;
    int titles;
};

TEST(DvdDiscInfo, ReadsEveryKindOfSource)
{
    REQUIRE_DVD_FIXTURES();
    const SourceCase cases[] = {
        {"menu", true, true, 2},
        {"menu/VIDEO_TS", true, true, 2},
        {"menu.iso", true, true, 2},
        {"nofp", false, false, 1},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.source);
        QString error;
        const auto disc = DvdDiscInfo::probe(dvdFixture(QString::fromLatin1(c.source)), &error);
        // Fatal because the result is dereferenced next; it ends the whole test, so the sources
        // after a failing one are not tried.
        ASSERT_TRUE(disc) << error.toStdString();
        EXPECT_EQ(disc->hasFirstPlay, c.firstPlay);
        EXPECT_EQ(disc->hasMenus, c.menus);
        EXPECT_EQ(disc->titles.size(), c.titles);
        EXPECT_EQ(disc->cellsPastEnd, 0);
    }
}

TEST(DvdDiscInfo, CountsChaptersStreamsAndLanguages)
{
    REQUIRE_DVD_FIXTURES();
    QString error;
    const auto disc = DvdDiscInfo::probe(dvdFixture(QStringLiteral("menu")), &error);
    ASSERT_TRUE(disc) << error.toStdString();
    EXPECT_EQ(disc->menuLanguages, QStringList{QStringLiteral("en")});
    const DvdTitleInfo& first = disc->titles[0];
    EXPECT_EQ(first.chapters, 2);
    EXPECT_EQ(first.angles, 1);
    // The tolerance is in milliseconds: anything from 3900 to 4100 passes.
    EXPECT_NEAR(first.durationMs, 4000, 100);
    // The size is asserted before indexing, since reading past the end of a list would stop the
    // test program instead of failing the test.
    ASSERT_EQ(first.audio.size(), 2);
    EXPECT_EQ(first.audio[0].language, QStringLiteral("en"));
    EXPECT_EQ(first.audio[0].format, QStringLiteral("AC-3"));
    EXPECT_EQ(first.audio[1].language, QStringLiteral("fr"));
    EXPECT_EQ(first.audio[1].format, QStringLiteral("MPEG audio"));
    ASSERT_EQ(first.subpictures.size(), 1);
    EXPECT_EQ(first.subpictures[0].language, QStringLiteral("en"));
    EXPECT_EQ(first.prohibitedOps, 0u);
    EXPECT_EQ(first.video.ulAspectX, 4);

    const DvdTitleInfo& second = disc->titles[1];
    EXPECT_EQ(second.chapters, 2);
    EXPECT_EQ(second.video.ulAspectX, 16);
    EXPECT_EQ(second.video.ulAspectY, 9);
    EXPECT_EQ(second.video.ulSourceResolutionX, 720);
    EXPECT_TRUE(second.subpictures.isEmpty());
    QStringList formats;
    for (const auto& stream : second.audio)
        formats.append(stream.format);
    // Sorted so that the test does not depend on the order in which the streams are listed.
    formats.sort();
    EXPECT_EQ(formats, (QStringList{QStringLiteral("AC-3"), QStringLiteral("LPCM")}));
}

TEST(DvdDiscInfo, NamesWhatIsWrongWithASource)
{
    REQUIRE_DVD_FIXTURES();
    QTemporaryDir scratch;
    // The first source does not exist at all; the second is an existing but empty directory, so
    // the error has to name the file that was looked for in it. Only part of the message is
    // compared, which leaves its wording free.
    const struct {
        QString source;
        const char* expected;
    } cases[] = {
        {scratch.filePath(QStringLiteral("missing")), "no such file"},
        {scratch.path(), "VIDEO_TS.IFO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        QString error;
        EXPECT_FALSE(DvdDiscInfo::probe(c.source, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.expected))) << error.toStdString();
    }
}

}  // namespace
