/*
 * Checks where a stage, given in twips, lands in a view given in pixels, for the scale modes,
 * percentage scales and zooms. Each table row sets up a fresh StageFraming, maps the stage
 * rectangle through the transform it returns, and compares the result with the expected rectangle.
 * The last test covers sizes for which no scale can be worked out.
 */
#include "platform/flash/StageFraming.h"

#include <gtest/gtest.h>

#include <functional>

using flash::ScaleMode;
using flash::StageFraming;

namespace {

// A 200 x 100 pixel stage, in twips.
const QRectF kStage(0, 0, 4000, 2000);

struct FramingCase {
    const char* name;
    QRectF stage;
    QSizeF view;
    // Runs on a newly made framing before the mapping, so a row states just the calls that differ
    // from the defaults.
    std::function<void(StageFraming&)> setUp;
    QRectF expectedStageInView;
};

// googletest finds this by the argument's type and shows the row's name in place of the struct's
// raw bytes.
void PrintTo(const FramingCase& c, std::ostream* os)
{
    *os << c.name;
}

class StageToView : public testing::TestWithParam<FramingCase> {};

TEST_P(StageToView, PlacesTheStage)
{
    const FramingCase& c = GetParam();
    StageFraming framing;
    c.setUp(framing);
    const QRectF placed = framing.stageToView(c.stage, c.view).mapRect(c.stage);
    EXPECT_NEAR(placed.left(), c.expectedStageInView.left(), 1e-9);
    EXPECT_NEAR(placed.top(), c.expectedStageInView.top(), 1e-9);
    EXPECT_NEAR(placed.width(), c.expectedStageInView.width(), 1e-9);
    EXPECT_NEAR(placed.height(), c.expectedStageInView.height(), 1e-9);
}

const auto defaults = [](StageFraming&) {};
auto mode(long m)
{
    return [m](StageFraming& f) { f.setMode(m); };
}
auto scale(const char* text)
{
    // The lambda keeps the pointer, not the text, so the argument has to outlive the table. String
    // literals do.
    return [text](StageFraming& f) { f.setScale(QString::fromLatin1(text)); };
}

// ShowAll takes the smaller of the two ratios: for 400 x 100 these are 2 and 1, so the stage stays
// 200 x 100 and is centred at x = (400 - 200) / 2 = 100. NoBorder takes the larger, 2, giving 400
// x 200 with 50 pixels cut off above and below.
const FramingCase framingCases[] = {
    {"ShowAllWideView", kStage, {400, 100}, defaults, {100, 0, 200, 100}},
    {"ShowAllTallView", kStage, {200, 200}, defaults, {0, 50, 200, 100}},
    {"ShowAllScalesUp", kStage, {800, 300}, mode(0), {100, 0, 600, 300}},
    {"ShowAllStageOffOrigin", QRectF(-2000, -1000, 4000, 2000), {400, 100}, defaults, {100, 0, 200, 100}},
    {"NoBorderCrops", kStage, {400, 100}, mode(1), {0, -50, 400, 200}},
    {"ExactFitStretches", kStage, {400, 100}, mode(2), {0, 0, 400, 100}},
    {"NoScaleCentres", kStage, {400, 300}, mode(3), {100, 100, 200, 100}},
    {"ScaleTextNoBorder", kStage, {400, 100}, scale("noBorder"), {0, -50, 400, 200}},
    {"ScalePercent150", kStage, {400, 100}, scale("%150"), {50, -25, 300, 150}},
    {"ScalePercentSuffix", kStage, {400, 100}, scale("150%"), {50, -25, 300, 150}},
    {"UnknownScaleTextIgnored", kStage, {400, 100},
     [](StageFraming& f) {
         // Mode 2 comes first so that ignoring the text shows as a stretched stage, which a fall
         // back to the default mode would not give.
         f.setMode(2);
         f.setScale(QStringLiteral("bigger"));
     },
     {0, 0, 400, 100}},
    {"UnknownModeIgnored", kStage, {400, 100},
     [](StageFraming& f) {
         f.setMode(2);
         f.setMode(7);
     },
     {0, 0, 400, 100}},
    {"ModeClearsPercent", kStage, {400, 100},
     [](StageFraming& f) {
         f.setScale(QStringLiteral("%150"));
         f.setMode(0);
     },
     {100, 0, 200, 100}},
    {"Zoom50DoublesTheSize", kStage, {400, 100}, [](StageFraming& f) { f.zoom(50); }, {0, -50, 400, 200}},
    {"Zoom200HalvesTheSize", kStage, {400, 100}, [](StageFraming& f) { f.zoom(200); }, {150, 25, 100, 50}},
    {"ZoomIsCumulativeOnTheScale", kStage, {400, 100},
     [](StageFraming& f) {
         // 1.5 x 2 = 3 gives 600 x 300, centred at (400 - 600) / 2 = -100 and (100 - 300) / 2 =
         // -100.
         f.setScale(QStringLiteral("%150"));
         f.zoom(50);
     },
     {-100, -100, 600, 300}},
    {"Zoom0ShowsAllAgain", kStage, {400, 100},
     [](StageFraming& f) {
         // Two zooms together magnify by 4, and the single 0 takes both back. In the next row a
         // zoom of 1 would ask for 100 times the size, but the result stops at 20 times, 4000 x
         // 2000.
         f.zoom(50);
         f.zoom(50);
         f.zoom(0);
     },
     {100, 0, 200, 100}},
    {"ZoomIsBounded", kStage, {400, 100}, [](StageFraming& f) { f.zoom(1); },
     {200 - 2000, 50 - 1000, 4000, 2000}},
    {"NegativeZoomIgnored", kStage, {400, 100}, [](StageFraming& f) { f.zoom(-50); }, {100, 0, 200, 100}},
};

// The row names become test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, StageToView, testing::ValuesIn(framingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StageFraming, EmptyViewOrStageGivesTheIdentity)
{
    StageFraming framing;
    EXPECT_TRUE(framing.stageToView(kStage, QSizeF(0, 100)).isIdentity());
    EXPECT_TRUE(framing.stageToView(QRectF(), QSizeF(100, 100)).isIdentity());
}

}  // namespace
