#include "tests/platform/dvd/DvdFixture.h"

#include "tests/support/WaitUntil.h"

#include <QElapsedTimer>

using namespace dvd;

namespace {

// Title 2 is blue for two seconds, then yellow for two.
void playSecondTitle(GraphDriver& driver, int chapter)
{
    ASSERT_EQ(driver.renderResult(), S_OK);
    ASSERT_EQ(driver.graph().Run(), S_OK);
    ASSERT_TRUE(driver.waitForEvent(EC_DVD_STILL_ON));
    ASSERT_EQ(driver.graph().PlayChapterInTitle(2, chapter), S_OK);
    ASSERT_TRUE(driver.waitForColour(QString::fromLatin1(chapter == 1 ? "blue" : "yellow")));
}

TEST(DvdTransport, ForwardScanRunsThroughAChapterEightTimesAsFast)
{
    REQUIRE_DVD_FIXTURES();
    GraphDriver driver(dvdFixture(QStringLiteral("menu")));
    playSecondTitle(driver, 1);
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(driver.graph().PlayForwards(8.0), S_OK);
    double rate = 0;
    ASSERT_EQ(driver.graph().GetRate(rate), S_OK);
    EXPECT_EQ(rate, 8.0);
    // Yellow shows for only about a quarter of a second at 8x, which a look at
    // the picture can miss on a loaded machine: every picture shown is looked
    // at, and the navigator's word that chapter 2 started counts as well.
    bool yellowShown = false;
    const auto lookForYellow = [&] {
        yellowShown = yellowShown || middleColour(driver.graph().currentFrame()) == QLatin1String("yellow");
    };
    QObject watcher;  // ends the connection before what it looks at goes
    QObject::connect(&driver.graph(), &DvdGraph::frameReady, &watcher, lookForYellow);
    const auto chapterTwoStarted = [&] {
        for (const auto& [code, param] : driver.events())
            if (code == EC_DVD_CHAPTER_START && param == 2)
                return true;
        DVD_PLAYBACK_LOCATION2 location;
        return driver.graph().GetCurrentLocation(location) == S_OK && location.TitleNum == 2 && location.ChapterNum == 2;
    };
    ASSERT_TRUE(WaitUntil([&] { lookForYellow(); return yellowShown || chapterTwoStarted(); }, 8000));
    // The rest of the two seconds at 8x takes about a quarter of a second.
    // Played, pictures follow the wall clock: the two seconds would take two,
    // on a machine however loaded; scanning takes well under that.
    EXPECT_LT(clock.elapsed(), 1800);
    EXPECT_EQ(driver.graph().SetRate(0.0), E_INVALIDARG);
    EXPECT_EQ(driver.graph().PlayForwards(1.0), S_OK);
}

TEST(DvdTransport, BackwardScanGoesBackToTheChapterBefore)
{
    REQUIRE_DVD_FIXTURES();
    GraphDriver driver(dvdFixture(QStringLiteral("menu")));
    playSecondTitle(driver, 2);
    WaitUntil([] { return false; }, 700);  // about 2.7 s into the title
    ASSERT_EQ(driver.graph().PlayBackwards(8.0), S_OK);
    // Without the scan back, blue would never be seen again.
    EXPECT_TRUE(driver.waitForColour(QStringLiteral("blue")));
    ASSERT_EQ(driver.graph().PlayForwards(1.0), S_OK);
    EXPECT_TRUE(driver.waitForColour(QStringLiteral("yellow")));  // and on forwards again
}

TEST(DvdTransport, PlayAtTimeAndTheTitleTime)
{
    REQUIRE_DVD_FIXTURES();
    GraphDriver driver(dvdFixture(QStringLiteral("menu")));
    playSecondTitle(driver, 1);
    ASSERT_EQ(driver.graph().PlayAtTime(DVD_HMSF_TIMECODE::fromSeconds(3)), S_OK);
    EXPECT_TRUE(driver.waitForColour(QStringLiteral("yellow")));
    EXPECT_TRUE(driver.waitForEvent(EC_DVD_CURRENT_HMSF_TIME, qintptr(DVD_HMSF_TIMECODE::fromSeconds(3).packed())));
    DVD_HMSF_TIMECODE total;
    ASSERT_EQ(driver.graph().GetTotalTitleTime(total), S_OK);
    EXPECT_EQ(total.totalSeconds(), 4);
    ASSERT_EQ(driver.graph().Stop(), S_OK);
    EXPECT_EQ(driver.graph().Step(1), VFW_E_WRONG_STATE);
}

}  // namespace
