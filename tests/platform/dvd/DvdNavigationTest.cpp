/*
 * Drives whole discs through a DvdGraph and checks where playback ends up, by return codes,
 * reported events and the colour of the picture, since each chapter used here has a colour of its
 * own. A GraphDriver opens the fixture, and the tests on a disc with a menu let reachMenu bring it
 * to rest before they give a command. Waiting for a colour or an event then shows that the command
 * took effect.
 */
#include "tests/platform/dvd/DvdFixture.h"

#include <QFile>
#include <QtEndian>

#include "tests/support/WaitUntil.h"

using namespace dvd;

namespace {

// Starts the menu disc and waits for its menu to stand still with its buttons.
void reachMenu(GraphDriver& driver)
{
    // A failed ASSERT returns from this helper without a value, so the helper must be void; the
    // calling test still goes on to its next statement.
    ASSERT_EQ(driver.renderResult(), S_OK);
    ASSERT_EQ(driver.graph().Run(), S_OK);
    ASSERT_TRUE(driver.waitForEvent(EC_DVD_STILL_ON, 0));
    ASSERT_TRUE(driver.waitForColour(QStringLiteral("grey")));
}

TEST(DvdNavigation, PlaysFromTheFirstPlayChainIntoTheMenuAndThroughATitle)
{
    REQUIRE_DVD_FIXTURES();
    GraphDriver driver(dvdFixture(QStringLiteral("menu")));
    reachMenu(driver);
    DVD_DOMAIN domain{};
    ASSERT_EQ(driver.graph().GetCurrentDomain(domain), S_OK);
    EXPECT_EQ(domain, DVD_DOMAIN_VideoManagerMenu);
    int count = 0;
    int current = 0;
    ASSERT_EQ(driver.graph().GetCurrentButton(count, current), S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(current, 1);

    ASSERT_EQ(driver.graph().ActivateButton(), S_OK);  // button 1 plays title 1
    // No command is given between the chapters, so this start shows the title running on by
    // itself.
    ASSERT_TRUE(driver.waitForEvent(EC_DVD_CHAPTER_START, 2));
    ASSERT_TRUE(driver.waitForEvent(EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_VideoManagerMenu));  // its end calls the menu

    // What the host saw, without the repeated time and option events.
    std::vector<std::pair<long, qintptr>> seen;
    // These five kinds are left out so that the order of the others can be compared as one fixed
    // list.
    for (const auto& event : driver.events())
        if (event.first != EC_DVD_CURRENT_HMSF_TIME && event.first != EC_DVD_VALID_UOPS_CHANGE &&
            event.first != EC_DVD_ANGLES_AVAILABLE && event.first != EC_DVD_AUDIO_STREAM_CHANGE &&
            event.first != EC_DVD_SUBPICTURE_STREAM_CHANGE)
            seen.push_back(event);
    // The menu domain stands here twice: once after the first play chain, once after the title has
    // ended. The still goes off before the title domain is entered.
    const std::vector<std::pair<long, qintptr>> expected = {
        {EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_FirstPlay},
        {EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_VideoManagerMenu},
        {EC_DVD_STILL_ON, 0},
        {EC_DVD_STILL_OFF, 0},
        {EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_Title},
        {EC_DVD_TITLE_CHANGE, 1},
        {EC_DVD_CHAPTER_START, 1},
        {EC_DVD_CHAPTER_START, 2},
        {EC_DVD_DOMAIN_CHANGE, DVD_DOMAIN_VideoManagerMenu},
    };
    // Must stop the test when too few events came, or begin() + expected.size() below would run
    // past the end. Only that many are compared, so later events do no harm.
    ASSERT_GE(seen.size(), expected.size());
    EXPECT_EQ(std::vector(seen.begin(), seen.begin() + expected.size()), expected);

    // Times once a second of the title: 0, 1, 2, 3.
    std::vector<int> seconds;
    // Goes back to the driver's full list, because the time events were dropped from `seen`. The
    // event's parameter holds the time in packed form.
    for (const auto& event : driver.events())
        if (event.first == EC_DVD_CURRENT_HMSF_TIME)
            seconds.push_back(DVD_HMSF_TIMECODE::unpacked(quint32(event.second)).totalSeconds());
    EXPECT_EQ(seconds, (std::vector<int>{0, 1, 2, 3}));
}

TEST(DvdNavigation, AClickOnAButtonPlaysItsTitle)
{
    REQUIRE_DVD_FIXTURES();
    GraphDriver driver(dvdFixture(QStringLiteral("menu")));
    reachMenu(driver);
    const QImage menu = driver.graph().currentFrame();
    ASSERT_EQ(menu.size(), QSize(320, 240));  // 352 x 240 shown at 4:3
    // Positions count in the shown 320 x 240 picture, where (4, 4) meets no button. The middle of
    // the second button, disc x 252, becomes 252 * 320 / 352 = 229; y stays, as both pictures are
    // 240 high.
    EXPECT_EQ(driver.graph().ActivateAtPosition(QPoint(4, 4)), VFW_E_DVD_NO_BUTTON);
    // The second button covers x 192..312, y 100..140 of the disc's 352 x 240 picture.
    ASSERT_EQ(driver.graph().ActivateAtPosition(QPoint(252 * 320 / 352, 120)), S_OK);
    ASSERT_TRUE(driver.waitForEvent(EC_DVD_TITLE_CHANGE, 2));
    EXPECT_TRUE(driver.waitForColour(QStringLiteral("blue")));
}

TEST(DvdNavigation, TitlesAndChaptersAreToldByTheirColours)
{
    REQUIRE_DVD_FIXTURES();
    GraphDriver driver(dvdFixture(QStringLiteral("menu")));
    reachMenu(driver);
    int chapters = 0;
    ASSERT_EQ(driver.graph().GetNumberOfChapters(1, chapters), S_OK);
    EXPECT_EQ(chapters, 2);
    // Neighbouring cases differ in colour, starting from the grey menu, so a picture left from the
    // case before cannot satisfy the wait. The order also covers a jump back within title 1 and
    // one across titles.
    const struct {
        int title;
        int chapter;
        const char* colour;
    } cases[] = {{1, 2, "green"}, {1, 1, "red"}, {2, 1, "blue"}, {2, 2, "yellow"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        ASSERT_EQ(driver.graph().PlayChapterInTitle(c.title, c.chapter), S_OK);
        EXPECT_TRUE(driver.waitForColour(QString::fromLatin1(c.colour)));
        DVD_PLAYBACK_LOCATION2 location;
        ASSERT_EQ(driver.graph().GetCurrentLocation(location), S_OK);
        EXPECT_EQ(location.TitleNum, c.title);
        EXPECT_EQ(location.ChapterNum, c.chapter);
    }
    ASSERT_EQ(driver.graph().PlayTitle(1), S_OK);
    EXPECT_TRUE(driver.waitForColour(QStringLiteral("red")));
    ASSERT_EQ(driver.graph().PlayNextChapter(), S_OK);
    EXPECT_TRUE(driver.waitForColour(QStringLiteral("green")));
    ASSERT_EQ(driver.graph().PlayPrevChapter(), S_OK);
    EXPECT_TRUE(driver.waitForColour(QStringLiteral("red")));
    ASSERT_EQ(driver.graph().ShowMenu(DVD_MENU_Title), S_OK);
    EXPECT_TRUE(driver.waitForColour(QStringLiteral("grey")));
}

TEST(DvdNavigation, AForbiddenChapterChangeIsRefused)
{
    REQUIRE_DVD_FIXTURES();
    // Declared before the driver and so destroyed after it: the directory is removed only once the
    // graph has gone.
    QTemporaryDir scratch;
    GraphDriver driver(chapterLockedDisc(scratch));
    reachMenu(driver);
    ASSERT_EQ(driver.graph().PlayTitle(1), S_OK);  // titles stay allowed
    ASSERT_TRUE(driver.waitForColour(QStringLiteral("red")));
    quint32 mask = 0;
    ASSERT_EQ(driver.graph().GetCurrentUOPS(mask), S_OK);
    // A set bit marks an operation as forbidden, not as allowed: the chapter calls below are
    // refused while it is set.
    EXPECT_TRUE(mask & UOP_FLAG_Play_Chapter);
    EXPECT_TRUE(driver.waitForEvent(EC_DVD_VALID_UOPS_CHANGE, qintptr(mask), 2000));
    EXPECT_EQ(driver.graph().PlayChapter(2), VFW_E_DVD_OPERATION_INHIBITED);
    EXPECT_EQ(driver.graph().PlayNextChapter(), VFW_E_DVD_OPERATION_INHIBITED);
    EXPECT_EQ(driver.graph().ReplayChapter(), VFW_E_DVD_OPERATION_INHIBITED);
    EXPECT_EQ(driver.graph().PlayAtTime(DVD_HMSF_TIMECODE::fromSeconds(3)), VFW_E_DVD_OPERATION_INHIBITED);
    // Red is chapter 1, so none of the four refused calls, the jump to 3 s included, changed the
    // chapter.
    EXPECT_EQ(middleColour(driver.graph().currentFrame()), QStringLiteral("red"));  // nothing moved
    EXPECT_EQ(driver.graph().ShowMenu(DVD_MENU_Title), S_OK);
}

TEST(DvdNavigation, ADiscWithoutFirstPlayChainWaitsForItsFirstTitle)
{
    REQUIRE_DVD_FIXTURES();
    GraphDriver driver(dvdFixture(QStringLiteral("nofp")));
    ASSERT_EQ(driver.renderResult(), S_OK);
    ASSERT_EQ(driver.graph().Run(), S_OK);
    ASSERT_TRUE(driver.waitForEvent(EC_DVD_NO_FP_PGC));
    // No title has been chosen yet, and in this state a menu call is refused; PlayTitle is what
    // gets playback going.
    EXPECT_EQ(driver.graph().ShowMenu(DVD_MENU_Root), VFW_E_DVD_INVALIDDOMAIN);
    ASSERT_EQ(driver.graph().PlayTitle(1), S_OK);
    ASSERT_TRUE(driver.waitForEvent(EC_DVD_TITLE_CHANGE, 1));
    EXPECT_TRUE(driver.waitForColour(QStringLiteral("red")));
    ASSERT_EQ(driver.graph().PlayChapter(2), S_OK);
    EXPECT_TRUE(driver.waitForColour(QStringLiteral("green")));
    // Chapter 2 is left to play out. The end of the title reports a stop here, where the menu disc
    // returns to its menu.
    EXPECT_TRUE(driver.waitForEvent(EC_DVD_PLAYBACK_STOPPED));
}

TEST(DvdNavigation, PausingHoldsThePictureAndAStepShowsTheNext)
{
    REQUIRE_DVD_FIXTURES();
    GraphDriver driver(dvdFixture(QStringLiteral("menu")));
    reachMenu(driver);
    ASSERT_EQ(driver.graph().PlayTitle(1), S_OK);
    ASSERT_TRUE(driver.waitForColour(QStringLiteral("red")));
    ASSERT_EQ(driver.graph().Pause(), S_OK);
    // A condition that never holds makes this a plain wait of 200 ms, so that pictures on their
    // way at the pause can arrive before the count is taken.
    WaitUntil([] { return false; }, 200);
    const qint64 shown = driver.graph().framesShown();
    WaitUntil([] { return false; }, 300);
    EXPECT_LE(driver.graph().framesShown(), shown + 1);  // at most the one in flight
    // Counted afresh, since one late picture may have come after `shown`; the exact held + 1 below
    // would otherwise be off by one.
    const qint64 held = driver.graph().framesShown();
    ASSERT_EQ(driver.graph().Step(1), S_OK);
    EXPECT_TRUE(WaitUntil([&] { return driver.graph().framesShown() == held + 1; }, 2000));
    ASSERT_EQ(driver.graph().Run(), S_OK);
    // The step took the count to held + 1, so this asks for at least ten more pictures from
    // running playback.
    EXPECT_TRUE(WaitUntil([&] { return driver.graph().framesShown() > held + 10; }, 3000));
}

}  // namespace
