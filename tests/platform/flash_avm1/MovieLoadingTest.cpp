// loadMovie, loadMovieNum, unloadMovie and MovieClipLoader: movies and
// pictures beside the movie, each loaded movie with its own characters.

#include "tests/platform/flash_avm1/ScriptText.h"
#include "tests/platform/flash_avm1/TraceHarness.h"

#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfInteractive.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace script;

using SwfTagBuilder::DoAction;
using SwfTagBuilder::DefineShape3;
// Red is what the loaded movie draws; blue is the main movie's own square and the pictures. The
// colour of a pixel therefore tells whose character was drawn.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// WriteOnly truncates an existing file, so a test may write the same name again with other
// contents, as the version cases do with versioned.swf.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A movie of `frames`, each of one block of actions.
QByteArray movieOf(const QStringList& frames, int version = 7)
{
    SwfWriter swf(100, 100, 12.0, static_cast<uint8_t>(version));
    // An empty string still makes a frame. Tests put one between the frame that asks for a load
    // and the frame that looks at the result, since loads arrive after the middle frame's scripts.
    for (const QString& actions : frames) {
        swf.tag(DoAction, assembleActions(actions));
        swf.showFrame();
    }
    return swf.bytes();
}

// The movie others load: a clip "Ball" (its character 2: a red 20 px square)
// that it exports and shows as "dot". Its first frame says where it is and
// what it holds.
QByteArray childMovie()
{
    // Each time this movie is loaded it adds four lines to the trace: its target, the width of
    // "dot", the width of the attached "b", and whether it is its own _root. Loaded into holder,
    // they are "child /holder", "20", "20", "false".
    SwfWriter swf(100, 100, 30.0, 7);
    swf.tag(DefineShape3, SwfInteractive::square(1, 20, kRed));
    swf.tag(SwfTagBuilder::DefineSprite,
            SwfTagBuilder::sprite(2, {{{SwfTagBuilder::PlaceObject2, SwfTagBuilder::placeObject2({.depth = 1, .character = 1})}}}));
    swf.tag(SwfTagBuilder::ExportAssets, SwfInteractive::exportAsset(2, "Ball"));
    swf.tag(SwfTagBuilder::PlaceObject2, SwfInteractive::placeNamed(1, 2, "dot"));
    // trace("child " + this._target); trace(dot._width); attachMovie("Ball", "b", 5); trace(b._width); trace(_root == this)
    const QString actions = QStringLiteral("push \"child \"\n") + value("this._target") + QStringLiteral("add2\ntrace\n")
                            + trace("dot._width") + call("this.attachMovie", {"\"Ball\"", "\"b\"", "5"}) + trace("b._width")
                            + value("_root") + value("this") + QStringLiteral("strictEquals\ntrace\n");
    swf.tag(DoAction, assembleActions(actions));
    swf.showFrame();
    return swf.bytes();
}

// The main movie's own character 2: a clip of a 50 px square, so a load that
// took ids from the wrong movie would show.
void addMainCharacters(SwfWriter& swf)
{
    // The ids and the export name "Ball" are the same as in childMovie(), and only size and colour
    // differ. If a lookup went to the wrong movie, the child would trace 50 instead of 20.
    swf.tag(DefineShape3, SwfInteractive::square(1, 50, kBlue));
    swf.tag(SwfTagBuilder::DefineSprite,
            SwfTagBuilder::sprite(2, {{{SwfTagBuilder::PlaceObject2, SwfTagBuilder::placeObject2({.depth = 1, .character = 1})}}}));
    swf.tag(SwfTagBuilder::ExportAssets, SwfInteractive::exportAsset(2, "Ball"));
}

// SWF coordinates are in twips, 20 to a pixel, hence the scale of 1/20. The white ground lets a
// test check that nothing was drawn at a point. Painting doesn't advance the movie, so it shows
// the state after the last tick.
QImage paint(flash::RunningMovie& movie)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    movie.paint(painter, QTransform::fromScale(1 / 20.0, 1 / 20.0));
    painter.end();
    return image;
}

// Each channel may be off by up to 8, which leaves room for the small colour shifts of a JPEG
// round trip. Alpha is not compared.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 && std::abs(a.blue() - b.blue()) <= 8;
}

// A folder "movie" with the movie's files, and a movie beside it that no movie may load.
class MovieLoads : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        folder = QDir(root.filePath(QStringLiteral("movie"))).absolutePath();
        write(folder + "/child.swf", childMovie());
        write(folder + "/sub/child.swf", childMovie());
        write(folder + "/notes.txt", "a=1");
        write(root.filePath("secret.swf"), childMovie());
        QImage picture(10, 10, QImage::Format_RGB32);
        picture.fill(kBlue);
        ASSERT_TRUE(picture.save(folder + "/blue.png"));
        ASSERT_TRUE(picture.save(folder + "/blue.jpg", "JPEG", 95));
        // The scripts' _url values are compared as text with urlOf(), so links in the temporary
        // path are resolved here. This has to follow the writes above: canonicalFilePath() returns
        // an empty string for a path that doesn't exist.
        folder = QFileInfo(folder).canonicalFilePath();
    }

    // The main movie of `frames` saved as movie/main.swf and run for `ticks` frames after the first.
    std::unique_ptr<TracedMovie> run(const QByteArray& swf, int ticks)
    {
        // The movie runs from the bytes in memory, and the same bytes are saved as main.swf so
        // that the file named to MovieFolderFiles exists.
        write(folder + "/main.swf", swf);
        auto movie = std::make_unique<TracedMovie>(swf);
        flash::MovieEnvironment environment;
        environment.files = flash::MovieFolderFiles(folder + "/main.swf");
        // This has to come before run(), which shows the first frame and with it runs the scripts
        // that ask for loads.
        movie->interpreter().setEnvironment(std::move(environment));
        movie->run(ticks);
        return movie;
    }

    QString urlOf(const QString& name) const { return QUrl::fromLocalFile(folder + "/" + name).toString(); }

    // gtest builds a new fixture for each test, and QTemporaryDir deletes its folder when
    // destroyed, so files written by one test are gone before the next.
    QTemporaryDir root;
    QString folder;
};

TEST_F(MovieLoads, MoviesLoadIntoClipsAndLevelsWithTheirOwnCharacters)
{
    SwfWriter swf(100, 100, 12.0, 7);
    addMainCharacters(swf);
    // Frame 1: two holders (the second locks its root), a reference kept, and the loads.
    const QString first = call("this.createEmptyMovieClip", {"\"holder\"", "1"}) + call("this.createEmptyMovieClip", {"\"locked\"", "2"})
                          + set("holder.custom", "5") + set("h", "@holder") + set("locked._lockroot", "true")
                          + call("holder.loadMovie", {"\"child.swf\""})
                          + QStringLiteral("push \"sub/child.swf\", \"locked\"\ngetURL2 0x40\n")  // loadMovie("sub/child.swf", "locked")
                          + QStringLiteral("getURL \"child.swf\", \"_level2\"\n")             // loadMovieNum("child.swf", 2)
                          + traceValue("\"asked\"") + trace("holder.dot");
    // Frame 2: the loads arrived after its scripts ran.
    const QString second = traceValue("\"frame 2\"") + trace("holder.dot");
    // Frame 3: what they hold; then unloadMovie and unloadMovieNum.
    const QString third = traceValue("\"frame 3\"") + trace("h.dot._width") + trace("holder.custom") + trace("holder._url")
                          + trace("_level2._url") + trace("_url") + trace("_level2.dot._width") + trace("holder._totalframes")
                          + call("holder.unloadMovie") + QStringLiteral("getURL \"\", \"_level2\"\n") + trace("holder.dot")
                          + trace("_level2") + trace("holder._name") + traceValue("\"stop\"") + QStringLiteral("stop\n");
    // Each script becomes one frame. The third ends in stop, which holds the movie there; without
    // it the timeline would loop and the first frame would ask for the loads again.
    for (const QString& actions : {first, second, third}) {
        swf.tag(DoAction, assembleActions(actions));
        swf.showFrame();
    }
    auto movie = run(swf.bytes(), 3);
    // The child's lines come in the order of the requests, after "frame 2". _root is the child
    // itself under _lockroot and on its own level, but not in holder. The kept reference h reaches
    // the new content, while holder.custom is gone with the old. After unloading, holder still has
    // its name but no dot, and _level2 no longer exists.
    EXPECT_EQ(movie->lines, (QStringList{"asked", "undefined",
                                         "frame 2", "undefined",
                                         "child /holder", "20", "20", "false",
                                         "child /locked", "20", "20", "true",
                                         "child _level2", "20", "20", "true",
                                         "frame 3", "20", "undefined", urlOf("child.swf"), urlOf("child.swf"),
                                         urlOf("main.swf"), "20", "1", "undefined", "undefined", "holder", "stop"}));
}

TEST_F(MovieLoads, LoadedMoviesDrawTheirOwnCharactersAndPicturesShowInClips)
{
    SwfWriter swf(100, 100, 12.0, 8);
    addMainCharacters(swf);
    // The three clips fill separate quarters of the 100 px stage: the child at the top right, the
    // PNG at the bottom left and the JPEG at the bottom right, so each can be checked without the
    // others covering it.
    const QString actions = call("this.createEmptyMovieClip", {"\"holder\"", "1"}) + set("holder._x", "50")
                            + call("holder.loadMovie", {"\"child.swf\""}) + call("this.createEmptyMovieClip", {"\"png\"", "2"})
                            + set("png._y", "50") + call("png.loadMovie", {"\"blue.png\""})
                            + call("this.createEmptyMovieClip", {"\"jpeg\"", "3"}) + set("jpeg._x", "50") + set("jpeg._y", "50")
                            + set("jpeg._xscale", "200") + call("jpeg.loadMovie", {"\"blue.jpg\""});
    const QString later = trace("png._width") + trace("jpeg._width") + QStringLiteral("stop\n");
    swf.tag(DoAction, assembleActions(actions));
    swf.showFrame();
    swf.showFrame();  // the loads arrive after this frame's scripts
    swf.tag(DoAction, assembleActions(later));
    swf.showFrame();
    // Two ticks after the first frame reach the third, whose script reads the widths and stops.
    auto movie = run(swf.bytes(), 2);
    const QImage image = paint(movie->running());
    EXPECT_TRUE(near(image.pixelColor(55, 5), kRed));     // the child's own 20 px square, not ours of 50 px
    // This point is 25 px into holder: past the child's 20 px square, but within a 50 px one, so
    // it would be blue had the main movie's character been used.
    EXPECT_TRUE(near(image.pixelColor(75, 5), Qt::white));
    EXPECT_TRUE(near(image.pixelColor(5, 55), kBlue));    // the PNG, 10 px
    EXPECT_TRUE(near(image.pixelColor(15, 55), Qt::white));
    // This point is 15 px into the clip, so the 10 px picture covers it only because _xscale of
    // 200 stretches it to 20 px. The next check, 25 px in, lies past that edge.
    EXPECT_TRUE(near(image.pixelColor(65, 55), kBlue));   // the JPEG, 10 px at twice the width
    EXPECT_TRUE(near(image.pixelColor(75, 55), Qt::white));
    // The last two lines are the widths of png and jpeg: 10, and 10 doubled by _xscale to 20.
    EXPECT_EQ(movie->lines, (QStringList{"child /holder", "20", "20", "false", "10", "20"}));
}

TEST_F(MovieLoads, LoadingIntoLevelZeroReplacesTheMovie)
{
    SwfWriter swf(100, 100, 12.0, 7);
    addMainCharacters(swf);
    // The main movie shows its 50 px square from the start, so the pixel checks at the end can
    // tell whether it has gone.
    swf.tag(SwfTagBuilder::PlaceObject2, SwfInteractive::placeNamed(1, 2, "mine"));
    swf.tag(DoAction, assembleActions(QStringLiteral("getURL \"child.swf\", \"_level0\"\n") + traceValue("\"main 1\"")));
    swf.showFrame();
    swf.tag(DoAction, assembleActions(traceValue("\"main 2\"")));
    swf.showFrame();
    swf.tag(DoAction, assembleActions(traceValue("\"main 3\"")));
    swf.showFrame();
    auto movie = run(swf.bytes(), 3);
    // The request made in frame 1 lets frame 2 run its script before the child takes over, so
    // "main 2" is traced and "main 3" is not. On level 0 the child's target is "/" and it is its
    // own _root.
    EXPECT_EQ(movie->lines, (QStringList{"main 1", "main 2", "child /", "20", "20", "true"}));
    EXPECT_EQ(movie->running().frameCount(), 1);
    EXPECT_TRUE(near(paint(movie->running()).pixelColor(30, 30), Qt::white));  // our 50 px square went with our timeline
    EXPECT_TRUE(near(paint(movie->running()).pixelColor(5, 5), kRed));
}

// l.onLoadStart = function (t) { trace("start " + t._name) } and so on for each event.
QString loaderListener(const QString& name)
{
    // setMember needs the object, the member name and the function on the stack in that order. The
    // object is read by name, so the text made here has to come after the setNew that creates it.
    auto handler = [&](const char* event, const char* params, const QString& body) {
        return value(name) + QStringLiteral("push \"%1\"\nfunction (%2) {\n").arg(QLatin1String(event), QLatin1String(params)) + body
               + QStringLiteral("}\nsetMember\n");
    };
    // Builds a joined line from parts: one that begins with a quote is pushed as a literal, any
    // other is read as a variable or dotted name. The first push gives the first add2 its left
    // operand.
    auto line = [](const QStringList& parts) {
        QString out = QStringLiteral("push \"\"\n");
        for (const QString& part : parts)
            out += (part.startsWith('"') ? QStringLiteral("push %1\n").arg(part) : value(part)) + QStringLiteral("add2\n");
        return out + QStringLiteral("trace\n");
    };
    // The opening quote is left unclosed on purpose; each use below adds the event's word and the
    // closing quote. For "l", n + "start \"" gives the literal "l start ".
    const QString n = "\"" + name + " ";
    // onLoadInit traces t.dot._width instead of the clip's name. That value exists only once the
    // loaded movie's first frame is in place, so the line shows when the event comes as well as
    // that it came.
    return setNew(name, "Object") + handler("onLoadStart", "t", line({n + "start \"", "t._name"}))
           + handler("onLoadProgress", "t, a, b", line({n + "progress \"", "a", "\" \"", "b"}))
           + handler("onLoadComplete", "t", line({n + "complete \"", "t._name"}))
           + handler("onLoadInit", "t", line({n + "init \"", "t.dot._width"}))
           + handler("onLoadError", "t, code", line({n + "error \"", "t._name", "\" \"", "code"}));
}

TEST_F(MovieLoads, MovieClipLoaderReportsEachLoadInFlashsOrder)
{
    // "gone" is added and then removed, so none of its lines may appear. The targets are given
    // both as clips and by name; "nowhere" names no clip, so that loadClip returns false and no
    // event follows it.
    const QString first = loaderListener("l") + loaderListener("gone") + setNew("mcl", "MovieClipLoader")
                          + call("mcl.addListener", {"@l"}) + call("mcl.addListener", {"@gone"}) + call("mcl.removeListener", {"@gone"})
                          + call("this.createEmptyMovieClip", {"\"a\"", "1"}) + call("this.createEmptyMovieClip", {"\"b\"", "2"})
                          + traceCall("mcl.loadClip", {"\"child.swf\"", "@a"}) + traceCall("mcl.loadClip", {"\"../secret.swf\"", "@b"})
                          + traceCall("mcl.loadClip", {"\"missing.swf\"", "\"b\""}) + traceCall("mcl.loadClip", {"\"notes.txt\"", "@b"})
                          + traceCall("mcl.loadClip", {"\"child.swf\"", "\"nowhere\""}) + traceValue("\"asked\"");
    const QString third = traceValue("\"later\"") + setCall("p", "mcl.getProgress", {"@a"}) + trace("p.bytesLoaded")
                           + trace("p.bytesTotal") + call("mcl.unloadClip", {"@a"}) + trace("a.dot") + QStringLiteral("stop\n");
    auto movie = run(movieOf({first, QString(), third}), 2);
    const QString size = QString::number(childMovie().size());
    // The child's own first-frame lines fall between onLoadComplete and onLoadInit. A movie
    // outside the folder and a missing one both give URLNotFound, while notes.txt is found but is
    // no movie and gives LoadNeverCompleted. Failed loads report no onLoadStart, though their
    // loadClip calls returned true.
    EXPECT_EQ(movie->lines, (QStringList{"true", "true", "true", "true", "false", "asked",
                                         "l start a", "l progress " + size + " " + size, "l complete a",
                                         "child /a", "20", "20", "false", "l init 20",
                                         "l error b URLNotFound", "l error b URLNotFound", "l error b LoadNeverCompleted",
                                         "later", size, size, "undefined"}));
}

TEST_F(MovieLoads, GetProgressReportsNothingWhileALoadWaits)
{
    // One snippet is used at every stage, so each pair of lines in the result is bytesLoaded
    // followed by bytesTotal at that moment.
    const QString progress = setCall("p", "mcl.getProgress", {"@a"}) + trace("p.bytesLoaded") + trace("p.bytesTotal");
    const QString first = setNew("mcl", "MovieClipLoader") + call("this.createEmptyMovieClip", {"\"a\"", "1"}) + progress
                          + call("mcl.loadClip", {"\"child.swf\"", "@a"}) + progress;
    // Loaded, then loaded again: the answer waits for the next frame once more.
    const QString third = progress + call("mcl.loadClip", {"\"child.swf\"", "@a"}) + progress;
    const QString fifth = progress + QStringLiteral("stop\n");
    const QByteArray swf = movieOf({first, QString(), third, QString(), fifth});
    auto movie = run(swf, 4);
    const QString ours = QString::number(swf.size()), child = QString::number(childMovie().size());
    // Before any load, clip a belongs to the main movie and reports that movie's size. A waiting
    // load gives 0 and 0, even when a already holds a loaded child, and after arrival both numbers
    // are the child's size.
    EXPECT_EQ(movie->lines, (QStringList{ours, ours, "0", "0",
                                         "child /a", "20", "20", "false",
                                         child, child, "0", "0",
                                         "child /a", "20", "20", "false",
                                         child, child}));
}

// "[" + nothing + "]": undefined is "" before SWF 7, "undefined" from 7 on.
QString bracketedUndefined()
{
    // The joined text is left on the stack for the caller, which adds a trace or a return. The
    // name "nothing" is not set by any of these scripts, so reading it gives undefined.
    return QStringLiteral("push \"[\"\n") + value("nothing") + QStringLiteral("add2\npush \"]\"\nadd2\n");
}

TEST_F(MovieLoads, EachMoviesScriptsRunByItsOwnVersion)
{
    // The loaded movie's first frame: names with and without case, undefined
    // as a string and as a number, a built-in looked up in lower case, and a
    // function for the main movie to call.
    const QString childScript = set("myVar", "1") + trace("MYVAR") + bracketedUndefined() + QStringLiteral("trace\n")
                                + value("nothing") + QStringLiteral("push 1\nmultiply\ntrace\n") + trace("math.pi")
                                + value("_global") + QStringLiteral("push \"childRule\"\nfunction () {\n") + bracketedUndefined()
                                + QStringLiteral("return\n}\nsetMember\n");
    // The main movie's third frame: the loaded movie's function, then its own
    // rule, then the versions of the loaded movie and its own.
    const QString third = traceCall("childRule") + bracketedUndefined() + QStringLiteral("trace\n")
                          + traceCall("holder.getSWFVersion") + traceCall("this.getSWFVersion") + QStringLiteral("stop\n");
    const QString first = call("this.createEmptyMovieClip", {"\"holder\"", "1"}) + call("holder.loadMovie", {"\"versioned.swf\""});
    // In order: MYVAR read after myVar was set to 1, undefined joined to text, undefined times 1,
    // and math.pi. Before version 7 names ignore case and undefined counts as 0, so the values are
    // found and the product is 0; from 7 on, both lookups fail and the product is NaN.
    const QStringList before7{"1", "[]", "0", "3.14159265358979"}, from7{"undefined", "[undefined]", "NaN", "undefined"};
    struct Case {
        int mainVersion, childVersion;
        QStringList expected;
    };
    // The first two lines after the child's own show whose rule applies: childRule() follows the
    // version of the movie that defined it, even when the main movie calls it. With main 7 and
    // child 6 it gives "[]", and the main movie's own text gives "[undefined]". The versions of
    // child and main follow.
    const Case cases[] = {
        {7, 6, before7 + QStringList{"[]", "[undefined]", "6", "7"}},
        {6, 7, from7 + QStringList{"[undefined]", "[]", "7", "6"}},
        {7, 7, from7 + QStringList{"[undefined]", "[undefined]", "7", "7"}},
        {6, 6, before7 + QStringList{"[]", "[]", "6", "6"}},
    };
    // versioned.swf is written anew before each run, so that the file on disk matches the case's
    // child version.
    for (const Case& c : cases) {
        write(folder + "/versioned.swf", movieOf({childScript}, c.childVersion));
        auto movie = run(movieOf({first, QString(), third}, c.mainVersion), 2);
        EXPECT_EQ(movie->lines, c.expected) << "main " << c.mainVersion << ", loaded " << c.childVersion;
    }
}

TEST_F(MovieLoads, SwfrenderRunsLoadsFromTheMoviesFolder)
{
    // The second frame stops the movie so that further ticks don't go back to frame 1 and ask for
    // the load again.
    write(folder + "/main.swf",
          movieOf({call("this.createEmptyMovieClip", {"\"holder\"", "1"}) + call("holder.loadMovie", {"\"child.swf\""})
                       + traceCall("SharedObject.getLocal", {"\"kept\""}),
                   QStringLiteral("stop\n")}));
    QProcess swfrender;
    swfrender.start(qEnvironmentVariable("KORVANE_BINARY_DIR") + "/bin/swfrender",
                    {folder + "/main.swf", "--run", "3", "--trace"});
    // The exit code and output are read only after this wait. It fails if the program can't be
    // started or is still running after 60 seconds.
    ASSERT_TRUE(swfrender.waitForFinished(60000));
    EXPECT_EQ(swfrender.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(swfrender.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The text ends in a line break, and SkipEmptyParts above drops the empty piece after it.
    // "null" is the result of getLocal, traced in the first frame and so ahead of the child's
    // lines, which come once the load arrives.
    EXPECT_EQ(lines, (QStringList{"null", "child /holder", "20", "20", "false"}));
}

}  // namespace
