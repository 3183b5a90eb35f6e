// flash.geom, flash.filters and flash.display.BitmapData as scripts see them:
// arithmetic traced and compared with what the Flash Player prints.

#include "tests/platform/flash_avm1/ScriptText.h"
#include "tests/platform/flash_avm1/TraceHarness.h"

#include "platform/flash/ScriptedMovie.h"
#include "platform/flash/swf/SwfParser.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfFilterBuilder.h"
#include "tests/support/SwfInteractive.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace script;

// One script and the lines it must trace. The script is put together from the ScriptText helpers
// as assembler text, with the short class names from imports() set up ahead of it.
struct Case {
    const char* name;
    // An argument starting with @ is read as a variable when the script runs, a quoted one is
    // text, and a bare number is a number. Variables set early in a row stay in use to its end, so
    // the order of the joined pieces matters: "c", cloned from "p" before normalize, still holds
    // (3, 4) when the distance to it is traced as 5.
    QString source;
    // Points, rectangles, matrices and colour transforms are compared by their printed form.
    // getPixel32 gives a signed 32-bit number: 2164195328, half-transparent red, reads back as
    // 2164195328 - 4294967296 = -2130771968. getPixel leaves the alpha out, so the same pixel
    // gives 16711680. A pixel written with alpha 0 reads back as 0, its colour lost, and reading
    // outside the bitmap gives 0 as well.
    QStringList expected;
};

// Short names for the classes, as `import flash.geom.*` gives them.
QString imports()
{
    // Builds script text that runs as part of the movie, so it has to come before code that uses a
    // short name.
    QString out;
    // Only the classes listed get a short name. A script that uses another one needs it added here
    // or must write out the full path.
    for (const char* name : {"geom.Point", "geom.Rectangle", "geom.Matrix", "geom.ColorTransform", "geom.Transform",
                             "display.BitmapData", "filters.DropShadowFilter", "filters.GlowFilter",
                             "filters.BlurFilter", "filters.ColorMatrixFilter"}) {
        const QString dotted = QString::fromLatin1(name);
        // section() from part 1 keeps what follows the first dot: "geom.Point" gives Point =
        // @flash.geom.Point.
        out += set(dotted.section(QLatin1Char('.'), 1), QStringLiteral("@flash.") + dotted);
    }
    return out;
}

// name = [elements...]
QString array(const QString& name, const QStringList& elements)
{
    // The name goes on the stack first, underneath the elements, because setVariable at the end
    // takes the array from the top and the name from below it.
    QString out = QStringLiteral("push \"%1\"\n").arg(name);
    // Pushed from last to first, as initArray takes the first element from nearest the top, right
    // under the count. For {"x", "y"} the stack gets y, x and then 2. Elements are copied into the
    // push line as they stand, so text must bring its own quotes.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        out += QStringLiteral("push %1\n").arg(*it);
    return out + QStringLiteral("push %1\ninitArray\nsetVariable\n").arg(elements.size());
}

// name = [the value of variable `element`]
QString listOf(const QString& name, const QString& element)
{
    // Unlike array(), this reads a variable while the script runs, so an object can be put in the
    // list. With a single element there is no order to reverse.
    return QStringLiteral("push \"%1\"\n").arg(name) + value(element) + QStringLiteral("push 1\ninitArray\nsetVariable\n");
}

// Matrix steps are applied after what is already there: translate(10, 20) followed by scale(2, 3)
// gives tx = 20 and ty = 60, so (1, 1) maps to (22, 63), while deltaTransformPoint leaves out the
// move and gives (2, 3). In the copyPixels row, half-transparent red over opaque blue keeps 128 of
// red and 127 of blue, which is -8388481 as a signed number; over white it gives 16744319, where
// green and blue are 127. In the filters row, changing a filter after assigning it, or one read
// back from the clip, leaves the clip's own at 4.
const Case kGeomCases[] = {
    {"matrix arithmetic",
     setNew("m", "Matrix") + trace("m") + call("m.translate", {"10", "20"}) + call("m.scale", {"2", "3"}) + trace("m")
         + setNew("one", "Point", {"1", "1"}) + traceCall("m.transformPoint", {"@one"})
         + traceCall("m.deltaTransformPoint", {"@one"}) + call("m.invert") + trace("m")
         + setNew("a", "Matrix", {"1", "2", "3", "4", "5", "6"}) + setNew("n", "Matrix", {"2", "0", "0", "2", "1", "1"})
         + call("a.concat", {"@n"}) + trace("a") + setCall("k", "a.clone") + call("a.identity") + trace("k") + trace("a")
         + call("a.createBox", {"2", "3", "0", "10", "20"}) + trace("a")
         + call("a.createGradientBox", {"1638.4", "819.2", "0", "0", "0"}) + trace("a")
         + call("a.identity") + call("a.rotate", {"3.141592653589793"}) + traceCall("a.transformPoint", {"@one"}),
     {"(a=1, b=0, c=0, d=1, tx=0, ty=0)", "(a=2, b=0, c=0, d=3, tx=20, ty=60)", "(x=22, y=63)", "(x=2, y=3)",
      "(a=0.5, b=0, c=0, d=0.333333333333333, tx=-10, ty=-20)", "(a=2, b=4, c=6, d=8, tx=11, ty=13)",
      "(a=2, b=4, c=6, d=8, tx=11, ty=13)", "(a=1, b=0, c=0, d=1, tx=0, ty=0)", "(a=2, b=0, c=0, d=3, tx=10, ty=20)",
      "(a=1, b=0, c=0, d=0.5, tx=819.2, ty=409.6)", "(x=-1, y=-1)"}},
    {"point arithmetic",
     setNew("p", "Point", {"3", "4"}) + trace("p") + trace("p.length") + setNew("q", "Point", {"1", "2"})
         + traceCall("p.add", {"@q"}) + traceCall("p.subtract", {"@q"}) + traceCall("p.equals", {"@q"})
         + setCall("c", "p.clone") + traceCall("p.equals", {"@c"}) + call("p.normalize", {"10"}) + trace("p")
         + call("p.offset", {"1", "-1"}) + trace("p") + setNew("o", "Point", {"0", "0"})
         + traceCall("Point.distance", {"@o", "@c"}) + setNew("t", "Point", {"10", "10"})
         + traceCall("Point.interpolate", {"@t", "@o", "0.25"}) + traceCall("Point.polar", {"2", "0"}),
     {"(x=3, y=4)", "5", "(x=4, y=6)", "(x=2, y=2)", "false", "true", "(x=6, y=8)", "(x=7, y=7)", "5",
      "(x=2.5, y=2.5)", "(x=2, y=0)"}},
    {"rectangle arithmetic",
     setNew("r", "Rectangle", {"10", "20", "30", "40"}) + trace("r") + trace("r.right") + trace("r.bottom")
         + trace("r.bottomRight") + trace("r.size") + traceCall("r.contains", {"40", "30"})
         + traceCall("r.contains", {"39", "30"}) + setNew("s", "Rectangle", {"30", "50", "100", "100"})
         + traceCall("r.intersects", {"@s"}) + traceCall("r.intersection", {"@s"})
         + setNew("z", "Rectangle", {"0", "0", "5", "5"}) + traceCall("r.union", {"@z"})
         + traceCall("r.intersects", {"@z"}) + traceCall("r.intersection", {"@z"})
         + setNew("inner", "Rectangle", {"15", "25", "5", "5"}) + traceCall("r.containsRectangle", {"@inner"})
         + traceCall("r.containsRectangle", {"@s"}) + call("r.inflate", {"5", "5"}) + trace("r") + set("r.left", "0")
         + trace("r") + setCall("c", "r.clone") + traceCall("r.equals", {"@c"}) + call("c.offset", {"1", "0"})
         + traceCall("r.equals", {"@c"}) + traceCall("r.isEmpty") + call("r.setEmpty") + trace("r") + traceCall("r.isEmpty"),
     {"(x=10, y=20, w=30, h=40)", "40", "60", "(x=40, y=60)", "(x=30, y=40)", "false", "true", "true",
      "(x=30, y=50, w=10, h=10)", "(x=0, y=0, w=40, h=60)", "false", "(x=0, y=0, w=0, h=0)", "true", "false",
      "(x=5, y=15, w=40, h=50)", "(x=0, y=15, w=45, h=50)", "true", "false", "false", "(x=0, y=0, w=0, h=0)", "true"}},
    {"colour transform arithmetic",
     setNew("c", "ColorTransform") + trace("c") + set("c.rgb", "16744448") + trace("c.redMultiplier")
         + trace("c.redOffset") + trace("c.greenOffset") + trace("c.rgb")
         + setNew("a", "ColorTransform", {"0.5", "1", "1", "1", "10", "0", "0", "0"})
         + setNew("b", "ColorTransform", {"2", "1", "1", "0.5", "20", "0", "0", "0"}) + call("a.concat", {"@b"})
         + trace("a.redMultiplier") + trace("a.redOffset") + trace("a.alphaMultiplier"),
     {"(redMultiplier=1, greenMultiplier=1, blueMultiplier=1, alphaMultiplier=1, redOffset=0, greenOffset=0, "
      "blueOffset=0, alphaOffset=0)",
      "0", "255", "128", "16744448", "1", "20", "0.5"}},
    {"a transform moves and colours its clip",
     call("_root.createEmptyMovieClip", {"\"c\"", "1"}) + setNew("m", "Matrix", {"1", "0", "0", "1", "30", "40"})
         + set("c.transform.matrix", "@m") + trace("c._x") + trace("c._y") + trace("c.transform.matrix")
         + setNew("half", "ColorTransform", {"1", "1", "1", "0.5"}) + set("c.transform.colorTransform", "@half")
         + trace("c._alpha") + call("c.createEmptyMovieClip", {"\"d\"", "1"}) + set("c.d._x", "5")
         + set("c.d._alpha", "50") + trace("c.d.transform.concatenatedMatrix.tx")
         + trace("c.d.transform.concatenatedColorTransform.alphaMultiplier") + set("c._rotation", "90")
         + trace("c.transform.matrix.b"),
     {"30", "40", "(a=1, b=0, c=0, d=1, tx=30, ty=40)", "50", "35", "0.25", "1"}},
    {"filters are copied in and out",
     setNew("f", "DropShadowFilter") + trace("f.distance") + trace("f.angle") + trace("f.color") + trace("f.alpha")
         + trace("f.blurX") + trace("f.quality") + trace("f.hideObject")
         + call("_root.createEmptyMovieClip", {"\"c\"", "1"}) + listOf("list", "f")
         + set("c.filters", "@list") + set("f.distance", "10") + trace("c.filters.0.distance")
         + set("c.filters.0.distance", "20") + trace("c.filters.0.distance") + trace("c.filters.length")
         + value("c.filters.0") + value("DropShadowFilter") + QStringLiteral("instanceOf\ntrace\n")
         + setNew("g", "GlowFilter", {"65280", "0.3"}) + setCall("h", "g.clone") + set("g.blurX", "1000")
         + trace("h.color") + trace("h.alpha") + trace("h.blurX") + trace("h.strength") + listOf("glows", "g")
         + set("c.filters", "@glows") + trace("c.filters.0.alpha") + trace("c.filters.0.blurX")
         + trace("c.filters.0.color")
         + setNew("cm", "ColorMatrixFilter") + trace("cm.matrix") + array("two", {"\"x\"", "\"y\""})
         + set("c.filters", "@two") + trace("c.filters.length"),
     {"4", "45", "0", "1", "4", "1", "false", "4", "4", "1", "true", "65280", "0.3", "6", "2", "0.3", "255", "65280",
      "1,0,0,0,0,0,1,0,0,0,0,0,1,0,0,0,0,0,1,0", "0"}},
    {"blend modes by name and number, and bitmap caching",
     call("_root.createEmptyMovieClip", {"\"c\"", "1"}) + trace("c.blendMode") + set("c.blendMode", "\"multiply\"")
         + trace("c.blendMode") + set("c.blendMode", "9") + trace("c.blendMode") + set("c.blendMode", "\"bogus\"")
         + trace("c.blendMode") + trace("c.cacheAsBitmap") + set("c.cacheAsBitmap", "true") + trace("c.cacheAsBitmap"),
     {"normal", "multiply", "subtract", "subtract", "false", "true"}},
    {"bitmap pixels",
     setNew("b", "BitmapData", {"10", "10", "true", "2164195328"}) + trace("b.width") + trace("b.transparent")
         + traceCall("b.getPixel32", {"0", "0"}) + traceCall("b.getPixel", {"0", "0"})
         + call("b.setPixel", {"1", "1", "65280"}) + traceCall("b.getPixel32", {"1", "1"})
         + call("b.setPixel32", {"2", "2", "16711680"}) + traceCall("b.getPixel32", {"2", "2"})
         + traceCall("b.getPixel", {"10", "0"}) + trace("b.rectangle")
         + setNew("o", "BitmapData", {"4", "4", "false", "1122867"}) + traceCall("o.getPixel32", {"0", "0"})
         + setNew("mid", "Rectangle", {"1", "1", "2", "2"}) + call("o.fillRect", {"@mid", "255"})
         + traceCall("o.getPixel", {"2", "2"}) + traceCall("o.getPixel", {"0", "0"})
         + call("o.floodFill", {"0", "0", "65280"}) + traceCall("o.getPixel", {"3", "3"})
         + traceCall("o.getPixel", {"1", "1"}) + setNew("d", "BitmapData", {"4", "4", "false", "0"})
         + setNew("at", "Point", {"2", "0"}) + call("d.copyPixels", {"@o", "@mid", "@at"})
         + traceCall("d.getPixel", {"3", "1"}) + traceCall("d.getPixel", {"1", "1"}) + setCall("k", "o.clone")
         + traceCall("k.getPixel", {"2", "1"}) + trace("k.transparent") + call("o.dispose") + trace("o.width")
         + traceCall("k.getPixel", {"2", "1"}),
     {"10", "true", "-2130771968", "16711680", "-2147418368", "0", "0", "(x=0, y=0, w=10, h=10)", "-15654349",
      "255", "1122867", "65280", "255", "255", "0", "255", "false", "-1", "255"}},
    {"copyPixels through an alpha bitmap: its alpha scales the source's, only where it lies",
     setNew("src", "BitmapData", {"4", "1", "false", "16711680"})
         + setNew("mask", "BitmapData", {"2", "1", "true", "2147483648"}) + setNew("all", "Rectangle", {"0", "0", "4", "1"})
         + setNew("zero", "Point", {"0", "0"}) + setNew("one", "Point", {"1", "0"})
         + setNew("t", "BitmapData", {"4", "1", "true", "0"})
         + call("t.copyPixels", {"@src", "@all", "@zero", "@mask", "@zero", "false"})
         + traceCall("t.getPixel32", {"0", "0"}) + traceCall("t.getPixel32", {"3", "0"})
         + setNew("over", "BitmapData", {"4", "1", "true", "4278190335"})
         + call("over.copyPixels", {"@src", "@all", "@zero", "@mask", "@zero", "true"})
         + traceCall("over.getPixel32", {"0", "0"}) + traceCall("over.getPixel32", {"3", "0"})
         + setNew("moved", "BitmapData", {"4", "1", "true", "0"})
         + call("moved.copyPixels", {"@src", "@all", "@zero", "@mask", "@one", "false"})
         + traceCall("moved.getPixel32", {"0", "0"}) + traceCall("moved.getPixel32", {"1", "0"})
         + setNew("opaque", "BitmapData", {"1", "1", "false", "0"}) + setNew("whole", "BitmapData", {"4", "1", "true", "0"})
         + call("whole.copyPixels", {"@src", "@all", "@zero", "@opaque", "@zero", "false"})
         + traceCall("whole.getPixel32", {"3", "0"})
         + setNew("half", "BitmapData", {"1", "1", "true", "2164195328"})
         + setNew("white", "BitmapData", {"1", "1", "false", "16777215"}) + call("white.copyPixels", {"@half", "@all", "@zero"})
         + traceCall("white.getPixel", {"0", "0"}),
     // half-red over nothing; untouched past the alpha bitmap; half-red over blue; shifted by alphaPoint;
     // an opaque alpha bitmap changes nothing; a half-red pixel lands over an opaque white one.
     {"-2130771968", "0", "-8388481", "-16776961", "-2130771968", "0", "-65536", "16744319"}},
    {"bitmaps over 2880 pixels a side are invalid",
     setNew("big", "BitmapData", {"2881", "10"}) + trace("big.width") + trace("big.height")
         + traceCall("big.getPixel", {"0", "0"}) + setNew("edge", "BitmapData", {"2880", "1"}) + trace("edge.width")
         + setNew("none", "BitmapData", {"0", "5"}) + trace("none.width"),
     {"-1", "-1", "-1", "2880", "-1"}},
};

TEST(GeomTrace, Cases)
{
    // Runs as SWF 8, the version that brought in the flash.geom, flash.filters and BitmapData
    // classes. A failed row is named and the rest still run.
    for (const Case& c : kGeomCases)
        EXPECT_EQ(traceOf(imports() + c.source, 8), c.expected) << c.name;
}

// A movie whose bitmaps may take `budget` bytes, its first frame's script traced.
QStringList traceWithBudget(const QString& source, qint64 budget)
{
    SwfWriter swf(100, 100, 12.0, 8);
    // 12 is the tag code of DoAction in the SWF format. The tag stands before showFrame so that it
    // belongs to the first frame.
    swf.tag(12, assembleActions(imports() + source));
    swf.showFrame();
    // The parts are wired up by hand because the budget goes in through RunningMovie's
    // constructor. The interpreter holds on to the movie, so the movie is declared first and
    // destroyed last.
    flash::RunningMovie running(flash::ParseSwf(swf.bytes()), budget);
    flash::avm1::Interpreter interpreter(running);
    // The host and the trace sink must be in place before start(), which runs the first frame's
    // script; set later, they would miss its lines.
    running.setScriptHost(&interpreter);
    QStringList lines;
    // The sink refers to the local list, so it may be used only while this function runs. start()
    // has finished tracing by the time the list is returned.
    interpreter.setTraceSink([&lines](const QString& line) { lines << line; });
    running.start();
    return lines;
}

TEST(GeomTrace, BitmapsPastTheMemoryBudgetAreInvalidUntilMemoryIsGivenBack)
{
    // 400 x 400 x 4 bytes: 625 KiB; two do not fit in 1 MiB.
    const QString source = setNew("a", "BitmapData", {"400", "400"}) + trace("a.width")
                           + setNew("b", "BitmapData", {"400", "400"}) + trace("b.width") + call("a.dispose")
                           + setNew("c", "BitmapData", {"400", "400"}) + trace("c.width") + setCall("d", "c.clone")
                           + trace("d.width");
    // Each bitmap takes 640000 bytes of the 1048576 allowed. "a" fits and "b" does not, so its
    // width reads -1. Disposing of "a" makes room for "c", which also shows that the refused "b"
    // took nothing from the budget. The clone counts like a new bitmap and is refused while "c" is
    // alive.
    EXPECT_EQ(traceWithBudget(source, 1 << 20), (QStringList{"400", "-1", "400", "-1"}));
}

TEST(GeomTrace, LoadBitmapCopiesAnExportedPicture)
{
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 0));
    // One blue pixel in the far corner makes a picture with swapped axes or flipped rows show up:
    // (3, 1) must read 255 and (0, 0) must read 16711680.
    picture.setPixelColor(3, 1, QColor(0, 0, 255));
    SwfWriter swf(100, 100, 12.0, 8);
    // The last argument leaves out the alpha channel, which is why the loaded bitmap reports
    // transparent as false.
    swf.tag(SwfTagBuilder::DefineBitsLossless, SwfTagBuilder::lossless(1, picture, false));
    // loadBitmap finds the picture by this exported name, so the picture need not be placed on the
    // stage. The export refers to character 1 and precedes the script that asks for "pic".
    swf.tag(56, SwfInteractive::exportAsset(1, QStringLiteral("pic")));
    // The first copy has its corner pixel set to black before the picture is loaded again. The
    // second copy still reads red there, so the two share no pixels with each other. A name that
    // was never exported gives undefined, not an invalid bitmap.
    const QString source = setCall("b", "BitmapData.loadBitmap", {"\"pic\""}) + trace("b.width") + trace("b.height")
                           + trace("b.transparent") + traceCall("b.getPixel", {"0", "0"})
                           + traceCall("b.getPixel", {"3", "1"}) + call("b.setPixel", {"0", "0", "0"})
                           + setCall("again", "BitmapData.loadBitmap", {"\"pic\""})
                           + traceCall("again.getPixel", {"0", "0"})
                           + traceCall("BitmapData.loadBitmap", {"\"nothing\""});
    swf.tag(12, assembleActions(imports() + source));
    swf.showFrame();
    TracedMovie movie(swf.bytes());
    movie.run(0);
    EXPECT_EQ(movie.lines, (QStringList{"4", "2", "false", "16711680", "255", "16711680", "undefined"}));
}

TEST(GeomTrace, EffectsOfAPlacedClipReadAsFilterObjects)
{
    // The values differ from those of a newly made DropShadowFilter, such as distance 4 and angle
    // 45, so a reader that fell back on the defaults would be noticed.
    SwfFilterBuilder::Shadow shadow;
    shadow.color = QColor(255, 0, 0, 128);
    shadow.distance = 6;
    shadow.blurX = shadow.blurY = 3;
    shadow.angleDegrees = 0;
    SwfTagBuilder::Place place;
    place.character = 1;
    // Order matters: the script finds the shadow at index 0 and the blur at index 1. The blur is
    // wider in y than in x, so its blurY of 5 cannot be mistaken for blurX.
    place.filters = SwfFilterBuilder::list({SwfFilterBuilder::dropShadow(shadow), SwfFilterBuilder::blur(2, 5, 3)});
    // Stored as a number in the tag and read by the script as a name, "multiply".
    place.blendMode = 3;
    place.cacheAsBitmap = true;
    SwfWriter swf(100, 100, 12.0, 8);
    swf.tag(SwfTagBuilder::DefineSprite, SwfTagBuilder::sprite(1, {{}}));
    swf.tag(SwfTagBuilder::PlaceObject3, SwfTagBuilder::placeObject3(place));
    // The clip is placed without a name, so the script fetches it by depth. Script depths lie
    // 16384 below those in the file, which makes -16383 the clip at depth 1.
    const QString source = setCall("c", "_root.getInstanceAtDepth", {"-16383"}) + trace("c.filters.length")
                           + value("c.filters.0") + value("DropShadowFilter") + QStringLiteral("instanceOf\ntrace\n")
                           + trace("c.filters.0.distance") + trace("c.filters.0.angle") + trace("c.filters.0.color")
                           + trace("c.filters.0.alpha") + trace("c.filters.0.blurY") + trace("c.filters.1.blurY")
                           + trace("c.filters.1.quality") + trace("c.blendMode") + trace("c.cacheAsBitmap");
    swf.tag(12, assembleActions(imports() + source));
    swf.showFrame();
    TracedMovie movie(swf.bytes());
    movie.run(0);
    // The colour and its alpha are read separately: the colour is 16711680 without alpha, and 128
    // / 255 = 0.50196 is traced as 0.502, rounded to three places.
    EXPECT_EQ(movie.lines, (QStringList{"2", "true", "6", "0", "16711680", "0.502", "3", "5", "3", "multiply", "true"}));
}

}  // namespace
