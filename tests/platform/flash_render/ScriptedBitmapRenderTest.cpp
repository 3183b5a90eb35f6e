// What flash.geom, BitmapData, filters and blend modes set from scripts look
// like on the stage: pixel probes of the painted frame.

#include "tests/platform/flash_avm1/ScriptText.h"
#include "tests/platform/flash_render/RenderHarness.h"

#include "platform/flash/ScriptedMovie.h"
#include "platform/flash/swf/SwfParser.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfWriter.h"

#include <QPainter>

namespace {

using namespace script;

constexpr uint16_t DoAction = 12;

// A 100 x 100 SWF 8 movie, one frame per script; it stops on the last.
class ScriptedStage {
public:
    explicit ScriptedStage(const QStringList& frameScripts)
    {
        SwfWriter swf(100, 100, 12.0, 8);
        for (qsizetype i = 0; i < frameScripts.size(); ++i) {
            const QString stop = i + 1 == frameScripts.size() ? QStringLiteral("stop\n") : QString();
            swf.tag(DoAction, assembleActions(imports() + frameScripts[i] + stop));
            swf.showFrame();
        }
        m_movie = std::make_unique<flash::ScriptedMovie>(flash::ParseSwf(swf.bytes()), QStringLiteral("test movie"));
        m_movie->interpreter()->setTraceSink([this](const QString& line) { lines << line; });
        m_movie->running().start();
    }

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

    QStringList lines;

private:
    static QString imports()
    {
        QString out;
        for (const char* name : {"geom.Point", "geom.Rectangle", "geom.Matrix", "geom.ColorTransform",
                                 "display.BitmapData", "filters.DropShadowFilter"}) {
            const QString dotted = QString::fromLatin1(name);
            out += set(dotted.section(QLatin1Char('.'), 1), QStringLiteral("@flash.") + dotted);
        }
        return out;
    }

    std::unique_ptr<flash::ScriptedMovie> m_movie;
};

// A clip `name` at `depth` with a filled square of `side` pixels at its origin.
QString square(const QString& name, int depth, int side, const QString& color)
{
    const QString clip = QStringLiteral("_root.") + name;
    const QString s = QString::number(side);
    return call(QStringLiteral("_root.createEmptyMovieClip"), {QStringLiteral("\"%1\"").arg(name), QString::number(depth)})
           + call(clip + QStringLiteral(".beginFill"), {color}) + call(clip + QStringLiteral(".moveTo"), {"0", "0"})
           + call(clip + QStringLiteral(".lineTo"), {s, "0"}) + call(clip + QStringLiteral(".lineTo"), {s, s})
           + call(clip + QStringLiteral(".lineTo"), {"0", s}) + call(clip + QStringLiteral(".endFill"));
}

TEST(ScriptedBitmapRender, TransformMatrixMovesAndScalesTheClip)
{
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
    const QString setUp = setNew("b", "BitmapData", {"20", "20", "false", "16711680"})
                          + call("_root.createEmptyMovieClip", {"\"holder\"", "1"}) + set("holder._x", "10")
                          + set("holder._y", "10") + call("holder.attachBitmap", {"@b", "1"})
                          + setNew("right", "Rectangle", {"10", "0", "10", "20"}) + call("b.fillRect", {"@right", "255"})
                          + call("b.setPixel", {"0", "0", "65280"});
    const QString change = setNew("all", "Rectangle", {"0", "0", "20", "20"}) + call("b.fillRect", {"@all", "0"});
    ScriptedStage stage({setUp, change});
    const QImage first = stage.paint();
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
    EXPECT_EQ(stage.lines, (QStringList{"16711680", "65280", "16711680", "16777215"}));
    const QImage image = stage.paint();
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
    const QImage plain = ScriptedStage({shadow}).paint();
    const QImage shadowed = ScriptedStage({shadow + set("c.filters", "@list")}).paint();
    EXPECT_TRUE(pixelNear(plain, 44, 44, Qt::white));
    EXPECT_TRUE(pixelNear(shadowed, 44, 44, Qt::black, 12));
    EXPECT_TRUE(pixelNear(shadowed, 30, 30, QColor(255, 0, 0)));

    // Grey over yellow: multiply keeps the yellow's missing blue at zero.
    const QString layers = square("bg", 1, 100, "16776960") + square("top", 2, 50, "8421504");
    const QImage normal = ScriptedStage({layers}).paint();
    const QImage multiplied = ScriptedStage({layers + set("top.blendMode", "\"multiply\"")}).paint();
    EXPECT_TRUE(pixelNear(normal, 25, 25, QColor(128, 128, 128), 2));
    EXPECT_TRUE(pixelNear(multiplied, 25, 25, QColor(128, 128, 0), 2));
    EXPECT_TRUE(pixelNear(multiplied, 75, 75, QColor(255, 255, 0), 2));
}

}  // namespace
