// What flash.geom, BitmapData, filters and blend modes set from scripts look
// like on the stage: pixel probes of the painted frame.

#include "tests/platform/flash_avm1/ScriptText.h"
#include "tests/platform/flash_render/RenderHarness.h"

#include "platform/flash/ScriptedMovie.h"
#include "platform/flash/swf/SwfParser.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QPainter>

namespace {

using namespace script;

using SwfTagBuilder::DoAction;

// A 100 x 100 SWF 8 movie, one frame per script; it stops on the last.
class ScriptedStage {
public:
    // Builds the movie, parses it and starts it, so the first script has already run when the
    // constructor returns. Further scripts run one per tick().
    explicit ScriptedStage(const QStringList& frameScripts)
    {
        SwfWriter swf(100, 100, 12.0, 8);
        for (qsizetype i = 0; i < frameScripts.size(); ++i) {
            // Without a stop on the last frame, a further tick would loop to the first frame and
            // run its script again.
            const QString stop = i + 1 == frameScripts.size() ? QStringLiteral("stop\n") : QString();
            swf.tag(DoAction, assembleActions(imports() + frameScripts[i] + stop));
            swf.showFrame();
        }
        m_movie = std::make_unique<flash::ScriptedMovie>(flash::ParseSwf(swf.bytes()), QStringLiteral("test movie"));
        // Set before start(), or the lines traced by the first frame would be lost. The sink
        // captures `this`, so a stage must stay where it was built and not be moved.
        m_movie->interpreter()->setTraceSink([this](const QString& line) { lines << line; });
        m_movie->running().start();
    }

    // Advances one frame and runs its script; the result is seen at the next paint().
    void tick() { m_movie->running().tick(); }

    // The frame painted at 1:1 on white.
    QImage paint()
    {
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        m_movie->running().paint(painter, QTransform::fromScale(1 / 20.0, 1 / 20.0));
        return image;
    }

    // What the scripts traced, in order. It is declared before m_movie and so destroyed after it,
    // which keeps the sink's target alive as long as the movie.
    QStringList lines;

private:
    static QString imports()
    {
        QString out;
        for (const char* name : {"geom.Point", "geom.Rectangle", "geom.Matrix", "geom.ColorTransform",
                                 "display.BitmapData", "filters.DropShadowFilter"}) {
            const QString dotted = QString::fromLatin1(name);
            // Gives each class a short name: for "geom.Point" the part after the dot is Point,
            // which is set to the value of flash.geom.Point. Scripts can then name the class in
            // setNew without its package.
            out += set(dotted.section(QLatin1Char('.'), 1), QStringLiteral("@flash.") + dotted);
        }
        return out;
    }

    std::unique_ptr<flash::ScriptedMovie> m_movie;
};

// A clip `name` at `depth` with a filled square of `side` pixels at its origin.
QString square(const QString& name, int depth, int side, const QString& color)
{
    // `color` is decimal text, as the script receives it: "16711680" is 0xFF0000, red. The last
    // side, from (0, side) to the origin, is closed by endFill.
    const QString clip = QStringLiteral("_root.") + name;
    const QString s = QString::number(side);
    return call(QStringLiteral("_root.createEmptyMovieClip"), {QStringLiteral("\"%1\"").arg(name), QString::number(depth)})
           + call(clip + QStringLiteral(".beginFill"), {color}) + call(clip + QStringLiteral(".moveTo"), {"0", "0"})
           + call(clip + QStringLiteral(".lineTo"), {s, "0"}) + call(clip + QStringLiteral(".lineTo"), {s, s})
           + call(clip + QStringLiteral(".lineTo"), {"0", s}) + call(clip + QStringLiteral(".endFill"));
}

// _root.c, a clip filled over 0..40 px both ways with `fill` (calls on c) between the moves.
QString drawnSquare(const QString& fill)
{
    // `fill` goes in after the clip exists and before the first moveTo, because a fill applies to
    // the edges drawn after it begins.
    return call("_root.createEmptyMovieClip", {"\"c\"", "1"}) + fill + call("c.moveTo", {"0", "0"})
           + call("c.lineTo", {"40", "0"}) + call("c.lineTo", {"40", "40"}) + call("c.lineTo", {"0", "40"})
           + call("c.lineTo", {"0", "0"}) + call("c.endFill");
}

// b: 2 x 2 pixels, red green over blue yellow.
QString quarters()
{
    // The bitmap starts out wholly red and opaque, then three pixels are overwritten: 65280 is
    // green at (1, 0), 255 blue at (0, 1), and 16776960 yellow at (1, 1).
    return setNew("b", "BitmapData", {"2", "2", "false", "16711680"}) + call("b.setPixel", {"1", "0", "65280"})
           + call("b.setPixel", {"0", "1", "255"}) + call("b.setPixel", {"1", "1", "16776960"});
}

TEST(ScriptedBitmapRender, TransformMatrixMovesAndScalesTheClip)
{
    // The matrix doubles the size and moves by (50, 40), so the 10 px square covers 50..70 by
    // 40..60. The probes lie just inside two opposite corners, just beyond the far one, and at the
    // old place near the origin, which must be empty.
    ScriptedStage stage({square("c", 1, 10, "16711680") + setNew("m", "Matrix", {"2", "0", "0", "2", "50", "40"})
                         + set("c.transform.matrix", "@m")});
    const QImage image = stage.paint();
    EXPECT_TRUE(pixelNear(image, 5, 5, Qt::white));
    EXPECT_TRUE(pixelNear(image, 52, 42, QColor(255, 0, 0)));
    EXPECT_TRUE(pixelNear(image, 68, 58, QColor(255, 0, 0)));
    EXPECT_TRUE(pixelNear(image, 72, 62, Qt::white));
}

TEST(ScriptedBitmapRender, AttachedBitmapShowsItsPixelsAndFollowsTheirChanges)
{
    // The bitmap is attached while still red and changed afterwards, so the blue right half and
    // the green corner appear just if the clip shows the live bitmap and not a copy taken when it
    // was attached.
    const QString setUp = setNew("b", "BitmapData", {"20", "20", "false", "16711680"})
                          + call("_root.createEmptyMovieClip", {"\"holder\"", "1"}) + set("holder._x", "10")
                          + set("holder._y", "10") + call("holder.attachBitmap", {"@b", "1"})
                          + setNew("right", "Rectangle", {"10", "0", "10", "20"}) + call("b.fillRect", {"@right", "255"})
                          + call("b.setPixel", {"0", "0", "65280"});
    // The bitmap was made without transparency, so colour 0 fills it with opaque black and not
    // with clear pixels.
    const QString change = setNew("all", "Rectangle", {"0", "0", "20", "20"}) + call("b.fillRect", {"@all", "0"});
    ScriptedStage stage({setUp, change});
    const QImage first = stage.paint();
    // The holder stands at (10, 10) unscaled, so stage pixel (x, y) is bitmap pixel (x - 10, y -
    // 10) and exact colours can be asked for. (15, 20) is bitmap (5, 10), in the red half; (25,
    // 20) is (15, 10), in the blue; (31, 20) is past the last column, 29.
    EXPECT_TRUE(pixelNear(first, 10, 10, QColor(0, 255, 0), 0));
    EXPECT_TRUE(pixelNear(first, 15, 20, QColor(255, 0, 0), 0));
    EXPECT_TRUE(pixelNear(first, 25, 20, QColor(0, 0, 255), 0));
    EXPECT_TRUE(pixelNear(first, 31, 20, Qt::white, 0));
    stage.tick();
    const QImage changed = stage.paint();
    EXPECT_TRUE(pixelNear(changed, 15, 20, Qt::black, 0));
    EXPECT_TRUE(pixelNear(changed, 25, 20, Qt::black, 0));
}

TEST(ScriptedBitmapRender, DrawCopyPixelsAndGetPixelAgree)
{
    // A red 10 px square drawn into a white bitmap at (20, 20), green through a
    // colour transform at (0, 0); a piece copied on; the bitmap shown at (50, 50).
    const QString source =
        square("src", 1, 10, "16711680") + set("src._visible", "false")
        + setNew("b", "BitmapData", {"40", "40", "false", "16777215"})
        + setNew("at", "Matrix", {"1", "0", "0", "1", "20", "20"}) + call("b.draw", {"@src", "@at"})
        + setNew("green", "ColorTransform", {"0", "0", "0", "1", "0", "255", "0", "0"})
        + call("b.draw", {"@src", "null", "@green"}) + setNew("piece", "Rectangle", {"20", "20", "5", "5"})
        + setNew("to", "Point", {"30", "0"}) + call("b.copyPixels", {"@b", "@piece", "@to"})
        + traceCall("b.getPixel", {"25", "25"}) + traceCall("b.getPixel", {"5", "5"})
        + traceCall("b.getPixel", {"32", "2"}) + traceCall("b.getPixel", {"15", "15"})
        + call("_root.createEmptyMovieClip", {"\"shown\"", "2"}) + set("shown._x", "50") + set("shown._y", "50")
        + call("shown.attachBitmap", {"@b", "1"});
    ScriptedStage stage({source});
    // The reads follow the script's steps: (25, 25) is in the square drawn at 20..30, (5, 5) in
    // the green one drawn at the origin without a matrix, (32, 2) in the piece copied to 30..35 by
    // 0..5, and (15, 15) was never drawn on. getPixel gives the colour without alpha, so white is
    // 16777215.
    EXPECT_EQ(stage.lines, (QStringList{"16711680", "65280", "16711680", "16777215"}));
    const QImage image = stage.paint();
    // The same four places as the getPixel calls, moved by the clip's (50, 50): (25, 25) is probed
    // at (75, 75), and (32, 2) at (82, 52).
    EXPECT_TRUE(pixelNear(image, 75, 75, QColor(255, 0, 0), 0));
    EXPECT_TRUE(pixelNear(image, 55, 55, QColor(0, 255, 0), 0));
    EXPECT_TRUE(pixelNear(image, 82, 52, QColor(255, 0, 0), 0));
    EXPECT_TRUE(pixelNear(image, 65, 65, Qt::white, 0));
    EXPECT_TRUE(pixelNear(image, 25, 25, Qt::white, 0)) << "the hidden source is not on the stage";
}

TEST(ScriptedBitmapRender, FiltersAndBlendModesSetFromScriptsShow)
{
    // A red square with a hard black shadow 8 px away at 45 degrees.
    const QString shadow = square("c", 1, 20, "16711680")
                           + set("c._x", "20") + set("c._y", "20")
                           + setNew("f", "DropShadowFilter", {"8", "45", "0", "1", "0", "0"})
                           + QStringLiteral("push \"list\"\n") + value("f") + QStringLiteral("push 1\ninitArray\nsetVariable\n");
    // Both scripts build the filter and the array; they differ just in assigning it to the clip,
    // so the shadow must come from that assignment.
    const QImage plain = ScriptedStage({shadow}).paint();
    const QImage shadowed = ScriptedStage({shadow + set("c.filters", "@list")}).paint();
    EXPECT_TRUE(pixelNear(plain, 44, 44, Qt::white));
    // 8 px at 45 degrees is about 5.7 px each way, which puts the shadow of the square at 20..40
    // over roughly 25.7..45.7. The point (44, 44) is inside the shadow and outside the square.
    EXPECT_TRUE(pixelNear(shadowed, 44, 44, Qt::black, 12));
    EXPECT_TRUE(pixelNear(shadowed, 30, 30, QColor(255, 0, 0)));

    // Grey over yellow: multiply keeps the yellow's missing blue at zero.
    const QString layers = square("bg", 1, 100, "16776960") + square("top", 2, 50, "8421504");
    const QImage normal = ScriptedStage({layers}).paint();
    const QImage multiplied = ScriptedStage({layers + set("top.blendMode", "\"multiply\"")}).paint();
    EXPECT_TRUE(pixelNear(normal, 25, 25, QColor(128, 128, 128), 2));
    // Multiplying per channel, grey 128 by yellow (255, 255, 0) gives 128 * 255 / 255 = 128 for
    // red and green and 0 for blue. The point (75, 75) below is outside the 50 px top square, so
    // the yellow there stays as it was.
    EXPECT_TRUE(pixelNear(multiplied, 25, 25, QColor(128, 128, 0), 2));
    EXPECT_TRUE(pixelNear(multiplied, 75, 75, QColor(255, 255, 0), 2));
}

TEST(ScriptedBitmapRender, BitmapFillRepeatsOrClampsThroughItsMatrixAndFollowsItsPixels)
{
    // Each bitmap pixel 5 px wide, the bitmap's corner at (10, 10).
    const QString matrix = setNew("m", "Matrix", {"5", "0", "0", "5", "10", "10"});
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0);
    struct Probe {
        QPoint at;
        QColor repeated, clamped;
    };
    // Taking off the corner at 10 and dividing by 5 gives the bitmap pixel. (22, 12) falls in
    // column 2, which repeats as column 0, red, or clamps to column 1, green. (7, 12) falls in
    // column -1, which repeats as column 1, green, or clamps to column 0, red. (45, 45) is beyond
    // the 40 px square, where no fill reaches in either mode.
    const Probe probes[] = {
        {{17, 17}, yellow, yellow},  // inside the bitmap
        {{22, 12}, red, green},      // right of it: the next tile, or the last column drawn out
        {{12, 22}, red, blue},       // below it
        {{7, 12}, green, red},       // left of it
        {{45, 45}, Qt::white, Qt::white},
    };
    // The repeat argument is left out here and given as false below, so this also checks that
    // repeating is the default.
    const QImage repeated = ScriptedStage({quarters() + matrix + drawnSquare(call("c.beginBitmapFill", {"@b", "@m"}))}).paint();
    const QImage clamped =
        ScriptedStage({quarters() + matrix + drawnSquare(call("c.beginBitmapFill", {"@b", "@m", "false"}))}).paint();
    for (const Probe& p : probes) {
        EXPECT_TRUE(pixelNear(repeated, p.at.x(), p.at.y(), p.repeated, 2)) << "repeated at " << p.at.x() << "," << p.at.y();
        EXPECT_TRUE(pixelNear(clamped, p.at.x(), p.at.y(), p.clamped, 2)) << "clamped at " << p.at.x() << "," << p.at.y();
    }

    // Smoothing blends neighbouring pixels: 4.5 px into the red pixel, 0.5 px from the green one.
    const QImage smoothed =
        ScriptedStage({quarters() + matrix + drawnSquare(call("c.beginBitmapFill", {"@b", "@m", "true", "true"}))}).paint();
    // The centre of stage pixel 14 is 0.9 of a bitmap pixel from the left edge, or 0.4 past the
    // centre of the red pixel on the way to the green one. Blending gives green about 0.4 * 255 =
    // 102, well above the limit of 60.
    EXPECT_GT(smoothed.pixelColor(14, 12).green(), 60);
    EXPECT_TRUE(pixelNear(repeated, 14, 12, red, 2));

    // The fill shows the bitmap as it is when painted.
    const QString allBlue = setNew("all", "Rectangle", {"0", "0", "2", "2"}) + call("b.fillRect", {"@all", "255"});
    ScriptedStage stage({quarters() + matrix + drawnSquare(call("c.beginBitmapFill", {"@b", "@m"})), allBlue});
    // Runs the second script, which turns the bitmap blue after the fill was drawn with it. (17,
    // 17) was yellow before.
    stage.tick();
    EXPECT_TRUE(pixelNear(stage.paint(), 17, 17, blue, 2));
}

TEST(ScriptedBitmapRender, LineGradientStylePaintsTheStrokeAlongTheGradient)
{
    // A 10 px line from (10, 50) to (90, 50), red to blue across the same span.
    const QString box = QStringLiteral("push \"box\"\npush \"matrixType\", \"box\", \"x\", 10, \"y\", 45, \"w\", 80, "
                                       "\"h\", 10, \"r\", 0, 6\ninitObject\nsetVariable\n");
    // initArray takes its elements from the top of the stack, so they are pushed last first,
    // followed by their count. The colours become red then blue, and the ratios 0 then 255.
    const QString arrays = QStringLiteral("push \"colors\", 255, 16711680, 2\ninitArray\nsetVariable\n"
                                          "push \"alphas\", 100, 100, 2\ninitArray\nsetVariable\n"
                                          "push \"ratios\", 255, 0, 2\ninitArray\nsetVariable\n");
    // lineStyle comes first because it sets the thickness of 10; lineGradientStyle then replaces
    // the colour of that line.
    const QString line = box + arrays + call("_root.createEmptyMovieClip", {"\"c\"", "1"})
                         + call("c.lineStyle", {"10", "0"})
                         + call("c.lineGradientStyle", {"\"linear\"", "@colors", "@alphas", "@ratios", "@box"})
                         + call("c.moveTo", {"10", "50"}) + call("c.lineTo", {"90", "50"});
    const QImage image = ScriptedStage({line}).paint();
    // The gradient's box spans 10..90, so a column's share of blue is its distance from 10 divided
    // by 80: about 3 percent at 12, half at 50 and 98 percent at 88.
    EXPECT_TRUE(pixelNear(image, 12, 50, QColor(250, 0, 5), 8));
    EXPECT_TRUE(pixelNear(image, 50, 50, QColor(128, 0, 127), 8));
    EXPECT_TRUE(pixelNear(image, 88, 50, QColor(5, 0, 250), 8));
    // The stroke reaches 5 px to either side of y = 50, so it covers 45..55 and leaves row 40
    // white.
    EXPECT_TRUE(pixelNear(image, 50, 40, Qt::white, 0));
    // A new line style drops the gradient.
    const QImage plain = ScriptedStage({line + call("c.lineStyle", {"10", "65280"}) + call("c.moveTo", {"10", "80"})
                                        + call("c.lineTo", {"90", "80"})}).paint();
    // Probed at both ends of the second line, where a gradient still in force would give red on
    // the left and blue on the right.
    EXPECT_TRUE(pixelNear(plain, 12, 80, QColor(0, 255, 0), 2));
    EXPECT_TRUE(pixelNear(plain, 88, 80, QColor(0, 255, 0), 2));
}

TEST(ScriptedBitmapRender, AttachedBitmapsSnapToWholePixelsAsAsked)
{
    // A red 10 px bitmap attached at x = 10.4, scaled a little or by half again.
    const auto attached = [](const QString& xscale, const QStringList& options) {
        // `options` follow the bitmap and the depth, so they are the snapping mode and then the
        // smoothing flag. An empty list leaves both at their defaults.
        return setNew("b", "BitmapData", {"10", "10", "false", "16711680"})
               + call("_root.createEmptyMovieClip", {"\"c\"", "1"}) + set("c._x", "10.4") + set("c._y", "10")
               + set("c._xscale", xscale) + call("c.attachBitmap", QStringList{"@b", "1"} + options);
    };
    struct Case {
        const char* name;
        QString script;
        int lastRed;  // the last column wholly red from column 10 on; the next one is white
    };
    // Snapping moves the left edge from 10.4 to 10. Near 100 % the 10 px bitmap then fills columns
    // 10 to 19; at 150 % it is 15 px wide and fills columns 10 to 24.
    const Case snapped[] = {
        {"auto by default, near 100 %: drawn at 100 % on whole pixels", attached("100.05", {}), 19},
        {"auto, smoothed", attached("100.05", {"\"auto\"", "true"}), 19},
        {"always keeps the scale", attached("150", {"\"always\"", "true"}), 24},
    };
    for (const Case& c : snapped) {
        const QImage image = ScriptedStage({c.script}).paint();
        // With no tolerance, these four probes show that both edges fall exactly between pixels:
        // the column outside is pure white and the one inside pure red.
        EXPECT_TRUE(pixelNear(image, 9, 15, Qt::white, 0)) << c.name;
        EXPECT_TRUE(pixelNear(image, 10, 15, QColor(255, 0, 0), 0)) << c.name;
        EXPECT_TRUE(pixelNear(image, c.lastRed, 15, QColor(255, 0, 0), 0)) << c.name;
        EXPECT_TRUE(pixelNear(image, c.lastRed + 1, 15, Qt::white, 0)) << c.name;
    }
    // Never snapped, the edges fall inside pixels; auto leaves 150 % alone.
    for (const auto& [name, script] : {std::pair{"never", attached("100.05", {"\"never\"", "true"})},
                                       std::pair{"auto at 150 %", attached("150", {"\"auto\"", "true"})}}) {
        const QImage image = ScriptedStage({script}).paint();
        // Green is 0 in a wholly red pixel and 255 in a white one. With the left edge at 10.4,
        // about 0.4 of column 10 stays white, so green should be near 102; a value close to either
        // end would mean the edge had been snapped.
        const int edge = image.pixelColor(10, 15).green();
        EXPECT_TRUE(edge > 20 && edge < 235) << name << ": " << edge;
    }
}

}  // namespace
