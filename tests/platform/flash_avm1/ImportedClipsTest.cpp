// Clips and buttons a movie imports from a library beside it (ImportAssets,
// ImportAssets2): drawn from the library's own characters, their timelines
// and actions running as the movie's own.

#include "platform/flash/ScriptedMovie.h"
#include "platform/flash/swf/SwfParser.h"

#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfInteractive.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace SwfTagBuilder;

constexpr uint16_t kRelease = 0x08;
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);

// Exports "Spinner", a clip of two frames showing its red 20 px square, and
// "Go", a button red when up and green under the pointer.
QByteArray library()
{
    SwfWriter swf(100, 100, 12.0, 7);
    swf.tag(DefineShape3, SwfInteractive::square(1, 20, kRed));
    swf.tag(DefineShape3, SwfInteractive::square(3, 20, kGreen));
    swf.tag(DefineSprite, sprite(2, {{{PlaceObject2, placeObject2({.depth = 1, .character = 1})},
                                      {DoAction, assembleActions("push \"spin 1\"\ntrace")}},
                                     {{DoAction, assembleActions("push \"spin 2\"\ntrace\nstop")}}}));
    swf.tag(DefineButton2, SwfInteractive::button(4, 1, 3, {{kRelease, 0, assembleActions("push \"go\"\ntrace")}}));
    swf.tag(ExportAssets, exportAssets({{2, "Spinner"}, {4, "Go"}}));
    swf.showFrame();
    return swf.bytes();
}

// Its own character 1 is a blue 50 px square: a part taken from the wrong movie would show.
QByteArray importer(int importVersion)
{
    SwfWriter swf(100, 100, 12.0, 7);
    swf.tag(DefineShape3, SwfInteractive::square(1, 50, kBlue));
    swf.tag(importVersion == 2 ? ImportAssets2 : ImportAssets,
            importAssets("lib/library.swf", {{10, "Spinner"}, {11, "Go"}}, importVersion));
    swf.tag(PlaceObject2, SwfInteractive::placeNamed(1, 10, "spin"));
    swf.tag(PlaceObject2, SwfInteractive::placeNamed(2, 11, "go", 50, 50));
    swf.tag(DoAction, assembleActions("push \"spin\"\ngetVariable\npush \"_totalframes\"\ngetMember\ntrace"));
    swf.showFrame();
    swf.showFrame();
    return swf.bytes();
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QImage paint(flash::RunningMovie& movie)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    movie.paint(painter, QTransform::fromScale(1 / 20.0, 1 / 20.0));
    return image;
}

TEST(ImportedClips, ClipsAndButtonsComeWithTheirOwnPartsAndActions)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath("lib"));
    ASSERT_TRUE(write(folder.filePath("lib/library.swf"), library()));
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(write(folder.filePath("main.swf"), importer(version)));
        flash::ScriptedMovie scripted(flash::ParseSwfFile(folder.filePath("main.swf")), "main.swf");
        QStringList lines;
        scripted.interpreter()->setTraceSink([&lines](const QString& line) { lines << line; });
        flash::RunningMovie& movie = scripted.running();
        movie.start();
        movie.tick();
        EXPECT_EQ(lines, (QStringList{"2", "spin 1", "spin 2"}));

        QImage image = paint(movie);
        EXPECT_EQ(image.pixelColor(5, 5), kRed);        // the library's square, not ours
        EXPECT_EQ(image.pixelColor(30, 30), Qt::white);
        EXPECT_EQ(image.pixelColor(55, 55), kRed);      // the button, up

        lines.clear();
        movie.pointerMoved(QPointF(55 * 20, 55 * 20), false);
        EXPECT_EQ(paint(movie).pixelColor(55, 55), kGreen);  // over: its hit area is the library's square
        movie.pointerMoved(QPointF(55 * 20, 55 * 20), true);
        movie.pointerMoved(QPointF(55 * 20, 55 * 20), false);
        EXPECT_EQ(lines, QStringList{"go"});
    }
}

}  // namespace
