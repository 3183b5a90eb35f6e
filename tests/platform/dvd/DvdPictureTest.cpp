/*
 * Checks what the shown picture looks like: its size and bars in each display mode, subtitles,
 * button highlights, and its copy as a packed bitmap. Most tests play the menu disc and read
 * pixels of currentFrame, polling because a change shows only in a later picture; the geometry
 * test calls PictureGeometry directly and needs no disc. Points known in the disc's 352 x 240
 * picture have their x scaled by 320 / 352 before a pixel is read.
 */
#include "tests/platform/dvd/DvdFixture.h"

#include "platform/dvd/FrameConverter.h"

#include <QtEndian>

#include "tests/support/WaitUntil.h"

using namespace dvd;

namespace {

void startTitle(GraphDriver& driver, int title, const char* colour)
{
    ASSERT_EQ(driver.renderResult(), S_OK);
    ASSERT_EQ(driver.graph().Run(), S_OK);
    // The menu has to stand still before the title is asked for, and the colour wait below makes
    // sure that currentFrame already belongs to the title when the test goes on.
    ASSERT_TRUE(driver.waitForEvent(EC_DVD_STILL_ON));
    ASSERT_EQ(driver.graph().PlayTitle(title), S_OK);
    ASSERT_TRUE(driver.waitForColour(QString::fromLatin1(colour)));
}

TEST(DvdPicture, PicturesHaveTheirDisplayAspect)
{
    REQUIRE_DVD_FIXTURES();
    GraphDriver driver(dvdFixture(QStringLiteral("menu")));
    startTitle(driver, 1, "red");
    EXPECT_EQ(driver.graph().currentFrame().size(), QSize(320, 240));
    ASSERT_EQ(driver.graph().PlayTitle(2), S_OK);
    ASSERT_TRUE(driver.waitForColour(QStringLiteral("blue")));
    // 480 * 16 / 9 is 853.3; the expected width is the even 854.
    EXPECT_EQ(driver.graph().currentFrame().size(), QSize(854, 480));  // 720 x 480 anamorphic 16:9
    long width = 0;
    long height = 0;
    long ax = 0;
    long ay = 0;
    ASSERT_EQ(driver.graph().GetNativeVideoSize(width, height, ax, ay), S_OK);
    EXPECT_EQ(QSize(int(width), int(height)), QSize(720, 480));
    EXPECT_EQ(QSize(int(ax), int(ay)), QSize(16, 9));

    // Shown at 4:3 in letterbox: black bars above and below the picture.
    ASSERT_EQ(driver.graph().SelectVideoModePreference(DISPLAY_4x3_LETTERBOX_PREFERRED), S_OK);
    // At 640 wide a 16:9 picture is 360 high, which leaves bars of 60 rows, so rows 10 and 470
    // both lie in black.
    driver.graph().SetVideoSize(QSize(640, 480));
    // The limit of 20 tells a bar from the title itself: qGray of pure blue is only 39.
    ASSERT_TRUE(WaitUntil([&] {
        const QImage frame = driver.graph().currentFrame();
        return frame.size() == QSize(640, 480) && qGray(frame.pixel(320, 10)) < 20;
    }));
    const QImage letterbox = driver.graph().currentFrame();
    EXPECT_EQ(middleColour(letterbox), QStringLiteral("blue"));
    EXPECT_LT(qGray(letterbox.pixel(320, 470)), 20);
}

TEST(DvdPicture, GeometryOfThePresentationModes)
{
    const QSize coded(720, 480);
    const double wide = 16.0 / 9.0;
    const auto natural = PictureGeometry::of(coded, wide, DISPLAY_CONTENT_DEFAULT, {});
    EXPECT_EQ(natural.output, QSize(854, 480));
    EXPECT_EQ(natural.source, QRect(0, 0, 720, 480));
    // Pan and scan cuts the sides off: 4:3 out of 16:9 keeps three quarters of the width, 540 of
    // 720, centred at (720 - 540) / 2 = 90.
    const auto panScan = PictureGeometry::of(coded, wide, DISPLAY_4x3_PANSCAN_PREFERRED, {});
    EXPECT_EQ(panScan.output, QSize(640, 480));
    EXPECT_EQ(panScan.source, QRect(90, 0, 540, 480));
    const auto letterbox = PictureGeometry::of(coded, wide, DISPLAY_4x3_LETTERBOX_PREFERRED, QSize(640, 480));
    EXPECT_EQ(letterbox.target, QRect(0, 60, 640, 360));
    // A picture that is 4:3 already gets no bars, even with letterbox preferred.
    const auto narrow = PictureGeometry::of(coded, 4.0 / 3.0, DISPLAY_4x3_LETTERBOX_PREFERRED, {});
    EXPECT_EQ(narrow.output, QSize(640, 480));
    EXPECT_EQ(narrow.target, QRect(0, 0, 640, 480));
}

TEST(DvdPicture, SubpicturesShowOverTheTitleAndCanBeSwitchedOff)
{
    REQUIRE_DVD_FIXTURES();
    GraphDriver driver(dvdFixture(QStringLiteral("menu")));
    startTitle(driver, 1, "red");
    // The subtitle is a white bar at x 96..256, y 200..224 of the 352 x 240 picture, from 0.2 s to 1.8 s.
    const QPoint bar(176 * 320 / 352, 212);
    // Takes a new frame at each call. The point is the bar's centre, x 176 * 320 / 352 = 160, and
    // pure red has a qGray of 87, far below 200.
    const auto barIsWhite = [&] { return qGray(driver.graph().currentFrame().pixel(bar)) > 200; };
    // The disc starts with subpictures off, as its register says.
    int count = 0;
    int current = 0;
    bool disabled = false;
    ASSERT_EQ(driver.graph().GetCurrentSubpicture(count, current, disabled), S_OK);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(disabled);
    EXPECT_FALSE(WaitUntil(barIsWhite, 1000));
    ASSERT_EQ(driver.graph().SetSubpictureState(true), S_OK);
    // Started over because the bar is gone after 1.8 s, and the wait above may have used up that
    // time.
    ASSERT_EQ(driver.graph().PlayTitle(1), S_OK);
    EXPECT_TRUE(WaitUntil(barIsWhite, 3000));
    ASSERT_EQ(driver.graph().GetCurrentSubpicture(count, current, disabled), S_OK);
    EXPECT_FALSE(disabled);
    ASSERT_EQ(driver.graph().SetSubpictureState(false), S_OK);
    ASSERT_EQ(driver.graph().PlayTitle(1), S_OK);
    // Pictures from before the switch may still show the bar, so at least four new ones must pass
    // before its absence counts.
    const qint64 shown = driver.graph().framesShown();
    ASSERT_TRUE(WaitUntil([&] { return driver.graph().framesShown() > shown + 3; }));
    EXPECT_FALSE(WaitUntil(barIsWhite, 1200));
}

TEST(DvdPicture, TheSelectedButtonIsHighlighted)
{
    REQUIRE_DVD_FIXTURES();
    GraphDriver driver(dvdFixture(QStringLiteral("menu")));
    ASSERT_EQ(driver.graph().Run(), S_OK);
    ASSERT_TRUE(driver.waitForEvent(EC_DVD_STILL_ON));
    const QPoint first(100 * 320 / 352, 120);
    const QPoint second(252 * 320 / 352, 120);
    const auto colourAt = [&](QPoint point) { return colourName(driver.graph().currentFrame().pixel(point)); };
    EXPECT_TRUE(WaitUntil([&] { return colourAt(first) == QStringLiteral("yellow"); }));
    EXPECT_EQ(colourAt(second), QStringLiteral("grey"));
    ASSERT_EQ(driver.graph().SelectRelativeButton(DVD_Relative_Right), S_OK);
    EXPECT_TRUE(WaitUntil([&] { return colourAt(second) == QStringLiteral("yellow"); }));
    EXPECT_EQ(colourAt(first), QStringLiteral("grey"));
    // Selecting by position moves the highlight but does not activate the button, so the menu
    // stays.
    ASSERT_EQ(driver.graph().SelectAtPosition(first), S_OK);
    EXPECT_TRUE(WaitUntil([&] { return colourAt(first) == QStringLiteral("yellow"); }));
}

TEST(DvdPicture, TheCurrentPictureAsAPackedBitmap)
{
    REQUIRE_DVD_FIXTURES();
    GraphDriver driver(dvdFixture(QStringLiteral("menu")));
    startTitle(driver, 1, "red");
    // Paused so that the size asked for first and the bitmap fetched after it belong to the same
    // picture.
    ASSERT_EQ(driver.graph().Pause(), S_OK);
    long size = 0;
    // A null buffer asks only for the size: a 40-byte header and four bytes a pixel, 307240 in
    // all.
    ASSERT_EQ(driver.graph().GetCurrentImage(size, nullptr), S_OK);
    EXPECT_EQ(size, 40 + 320 * 240 * 4);
    QByteArray dib(size, '\0');
    ASSERT_EQ(driver.graph().GetCurrentImage(size, dib.data()), S_OK);
    const auto* bytes = reinterpret_cast<const uchar*>(dib.constData());
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes), 40u);
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes + 4), 320);
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes + 8), 240);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes + 14), 32);
    const uchar* middle = bytes + 40 + (120 * 320 + 160) * 4;  // blue, green, red, unused
    EXPECT_EQ(colourName(qRgb(middle[2], middle[1], middle[0])), QStringLiteral("red"));
    // A buffer size below what the picture needs is refused.
    long small = 10;
    EXPECT_EQ(driver.graph().GetCurrentImage(small, dib.data()), E_INVALIDARG);
}

}  // namespace
