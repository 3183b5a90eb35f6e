// What scripts put on the stage, painted: text fields (their box and their
// styled text) and the drawing methods.

#include "tests/platform/flash_avm1/ScriptText.h"
#include "tests/platform/flash_render/RenderHarness.h"

#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QFontDatabase>

namespace {

using namespace script;

using SwfTagBuilder::DoAction;

// The first frame of a 100 x 100 movie whose script is `source`, painted at 1:1 on white.
QImage paintScript(const QString& source)
{
    SwfWriter swf(100, 100, 12.0, 7);
    // The appended "stop" follows the script's last character directly, so the source has to end
    // in a newline, or the two instructions would run together on one line.
    swf.tag(DoAction, assembleActions(source + QStringLiteral("stop\n")));
    swf.showFrame();
    return paintFirstScriptedFrame(swf.bytes());
}

// Counts the pixels whose grey value is under 128. Both loops include the far edge, because
// QRect::bottom() is top + height - 1: QRect(0, 41, 100, 59) covers rows 41 to 99. The area has to
// lie inside the image, as QImage::pixel() has no valid result outside it.
int darkPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

// The depth is x + y, so fields in one script need different sums: (0, 0) gets depth 0 and (0, 50)
// gets depth 50. With equal sums the second field would take the first one's place. The name is
// wrapped in quotes to reach the script as a string, while the numbers go in bare.
QString field(const QString& name, int x, int y, int w, int h)
{
    return call(QStringLiteral("_root.createTextField"),
                {QStringLiteral("\"%1\"").arg(name), QString::number(y + x), QString::number(x), QString::number(y),
                 QString::number(w), QString::number(h)});
}

TEST(TextFieldRender, BorderIsOneCrispBlackPixelAroundTheBackground)
{
    // The field spans columns 10 to 69 and rows 10 to 39, and the border takes the outermost
    // pixels of that box. 16776960 is 0xFFFF00, yellow.
    const QImage image = paintScript(field(QStringLiteral("tf"), 10, 10, 60, 30) + set("tf.border", "true")
                                     + set("tf.background", "true") + set("tf.backgroundColor", "16776960"));
    // A tolerance of 0 rules out a border blurred over two pixels: columns 10 and 69 must be pure
    // black, while columns 9 and 70 outside and 11 and 68 inside show none of it.
    EXPECT_TRUE(pixelNear(image, 10, 25, Qt::black, 0));
    EXPECT_TRUE(pixelNear(image, 69, 25, Qt::black, 0));
    EXPECT_TRUE(pixelNear(image, 40, 10, Qt::black, 0));
    EXPECT_TRUE(pixelNear(image, 40, 39, Qt::black, 0));
    EXPECT_TRUE(pixelNear(image, 9, 25, Qt::white, 0));
    EXPECT_TRUE(pixelNear(image, 70, 25, Qt::white, 0));
    EXPECT_TRUE(pixelNear(image, 40, 40, Qt::white, 0));
    EXPECT_TRUE(pixelNear(image, 11, 25, QColor(255, 255, 0), 0));
    EXPECT_TRUE(pixelNear(image, 68, 38, QColor(255, 255, 0), 0));
}

TEST(TextFieldRender, BoldAndItalicRunsKeepTheirWords)
{
    if (QFontDatabase::families().isEmpty())
        GTEST_SKIP() << "no system fonts";
    // Both fields hold the same words at the same size, 50 rows apart, and differ only in the bold
    // tag, so equal areas of the two can be compared directly.
    const QString setUp = field(QStringLiteral("a"), 0, 0, 100, 40) + field(QStringLiteral("b"), 0, 50, 100, 40)
                          + set("a.html", "true") + set("b.html", "true")
                          + set("a.htmlText", R"("<font face='_sans' size='20'><b>WW</b> <i>WW</i></font>")")
                          + set("b.htmlText", R"("<font face='_sans' size='20'>WW <i>WW</i></font>")");
    const QImage image = paintScript(setUp);
    const int boldWord = darkPixels(image, QRect(0, 0, 40, 40));
    const int italicWord = darkPixels(image, QRect(45, 0, 55, 40));
    const int plainWord = darkPixels(image, QRect(0, 50, 40, 40));
    // The fixed minimum catches a word that vanished where one styled run ends and the next
    // begins; the ratio below then compares the weight.
    EXPECT_GT(boldWord, 60);
    EXPECT_GT(italicWord, 60);
    EXPECT_GT(boldWord, plainWord * 1.2) << "the bold word is drawn bold";
}

TEST(TextFieldRender, TextScrollsAndStaysInsideTheField)
{
    if (QFontDatabase::families().isEmpty())
        GTEST_SKIP() << "no system fonts";
    // Six lines of 16 px text are far taller than the 30 px field, so some must be cut off at the
    // bottom and there is something to scroll to.
    const QString lines = QStringLiteral("\"MMMM\rMMMM\rMMMM\rMMMM\rMMMM\rMMMM\"");
    // The format is set before the text because setNewTextFormat applies to text put in
    // afterwards; the other way round the lines would keep the default format.
    const QString setUp = field(QStringLiteral("tf"), 10, 10, 80, 30) + set("tf.multiline", "true")
                          + setNew("f", "TextFormat", {"\"_sans\"", "16"}) + call("tf.setNewTextFormat", {"@f"})
                          + set("tf.text", lines);
    const QImage top = paintScript(setUp);
    EXPECT_GT(darkPixels(top, QRect(10, 10, 80, 30)), 50);
    EXPECT_EQ(darkPixels(top, QRect(0, 41, 100, 59)), 0) << "no line below the field";
    // 100 is far beyond the six lines. The scroll position has to stop at the last one that still
    // shows text, otherwise the field would be empty and the dark pixel count below would fail.
    const QImage scrolled = paintScript(setUp + set("tf.scroll", "100"));
    EXPECT_GT(darkPixels(scrolled, QRect(10, 10, 80, 30)), 50);
    EXPECT_NE(top, scrolled);
}

TEST(DrawingRender, FillsLinesGradientsAndClear)
{
    // Only three sides are drawn. The fill closes the square itself, from (10, 50) back to (10,
    // 10).
    const QString square = call("_root.moveTo", {"10", "10"}) + call("_root.lineTo", {"50", "10"})
                           + call("_root.lineTo", {"50", "50"}) + call("_root.lineTo", {"10", "50"});
    // 16711680 is 0xFF0000, red, and 255 is 0x0000FF, blue. The line style is set after endFill,
    // so the square gets no outline and only the curve is stroked.
    const QImage filled = paintScript(call("_root.beginFill", {"16711680"}) + square + call("_root.endFill")
                                      + call("_root.lineStyle", {"4", "255"}) + call("_root.moveTo", {"60", "80"})
                                      + call("_root.curveTo", {"75", "60", "90", "80"}));
    EXPECT_TRUE(pixelNear(filled, 30, 30, QColor(255, 0, 0)));
    EXPECT_TRUE(pixelNear(filled, 55, 30, Qt::white));
    EXPECT_TRUE(pixelNear(filled, 60, 80, QColor(0, 0, 255), 40));
    // A quadratic curve passes its middle at (start + 2 * control + end) / 4, here x = (60 + 150 +
    // 90) / 4 = 75 and y = (80 + 120 + 80) / 4 = 70, not at the control point (75, 60).
    EXPECT_TRUE(pixelNear(filled, 75, 70, QColor(0, 0, 255), 40));

    // The same red square is drawn first, so white at its centre can only come from the clear.
    const QImage cleared = paintScript(call("_root.beginFill", {"16711680"}) + square + call("_root.endFill")
                                       + call("_root.clear"));
    EXPECT_TRUE(pixelNear(cleared, 30, 30, Qt::white));

    // initArray takes the count from the top of the stack and then the elements, first element
    // first, so values are pushed in reverse: "255, 16711680, 2" becomes [red, blue]. The name
    // pushed before them stays below the array for setVariable. The box matrix runs the gradient
    // from x = 0 to x = 100.
    const QString gradient = setNew("m", "Object") + set("m.matrixType", "\"box\"") + set("m.x", "0") + set("m.y", "0")
                             + set("m.w", "100") + set("m.h", "100") + set("m.r", "0")
                             + QStringLiteral("push \"ratios\", 255, 0, 2\ninitArray\nsetVariable\n")
                             + QStringLiteral("push \"alphas\", 100, 100, 2\ninitArray\nsetVariable\n")
                             + QStringLiteral("push \"colors\", 255, 16711680, 2\ninitArray\nsetVariable\n")
                             + call("_root.beginGradientFill", {"\"linear\"", "@colors", "@alphas", "@ratios", "@m"})
                             + call("_root.moveTo", {"0", "0"}) + call("_root.lineTo", {"100", "0"})
                             + call("_root.lineTo", {"100", "100"}) + call("_root.lineTo", {"0", "100"}) + call("_root.endFill");
    const QImage shaded = paintScript(gradient);
    // The centre of column 1 is 1.5% along the gradient, about 4 of 255 away from pure red, which
    // the tolerance of 12 covers; column 98 mirrors this at the blue end.
    EXPECT_TRUE(pixelNear(shaded, 1, 50, QColor(255, 0, 0), 12));
    EXPECT_TRUE(pixelNear(shaded, 98, 50, QColor(0, 0, 255), 12));
}

}  // namespace
