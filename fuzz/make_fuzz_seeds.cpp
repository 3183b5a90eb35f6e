// Writes the seed corpora of the fuzz targets, one folder per target, with the
// writers the tests build their fixtures with: make_fuzz_seeds <folder>.

#include "platform/registry/RegistryFile.h"
#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfSampleMovies.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"
#include "ui/bookmarks/BookmarkFile.h"
#include "ui/playlist/PlaylistFile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringEncoder>

#include <zlib.h>

#include <cstdio>

namespace {

using namespace SwfTagBuilder;

// One target's corpus folder under the output root. main makes one per target and hands it to the
// matching write function, which builds each input in memory and stores it with add. What goes
// into a file is exactly what the target receives, so any prefix byte a target expects must
// already be in the bytes.
class SeedFolder {
public:
    // mkpath creates missing parents too and accepts an existing folder, so the root need not
    // exist beforehand.
    SeedFolder(const QString& root, const QString& target) : m_dir(QDir(root).filePath(target))
    {
        QDir().mkpath(m_dir);
    }

    // Opening with WriteOnly truncates, so a second run replaces seeds of the same name and leaves
    // other files in the folder alone. A failed or short write is reported on stderr, and the run
    // goes on with the next seed.
    void add(const QString& name, const QByteArray& bytes) const
    {
        QFile file(QDir(m_dir).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", qPrintable(file.fileName()));
    }

private:
    QString m_dir;
};

// Returns only the tag body; the caller picks the tag code and must place the shape under the same
// id. Sizes are in twips, 20 to a pixel, so 800 makes a 40-pixel square with a one-pixel outline.
QByteArray square(uint16_t id, const QColor& colour)
{
    SwfShapeBuilder shape;
    shape.fill1(shape.solidFill(colour)).line(shape.lineStyle(20, Qt::black)).rect(0, 0, 800, 800);
    return shape.body(id, 0, 800, 0, 800);
}

// A movie showing bitmap 1 through a shape's clipped fill, and then directly.
QByteArray bitmapMovie(uint16_t bitmapTag, const QByteArray& bitmapBody)
{
    SwfShapeBuilder shape;
    // The matrix maps one bitmap pixel to 20 twips, one stage pixel. The 6 by 5 picture thus
    // covers 120 by 100 twips of the 1000-twip square, and the rest shows what the fill does
    // beyond the bitmap's edge.
    shape.fill1(shape.bitmapFill(1, QTransform::fromScale(20, 20), false, true)).rect(0, 0, 1000, 1000);
    SwfWriter swf(60, 60);
    // The bitmap must come before the shape and the placement that refer to it, and its body must
    // have been built with id 1.
    swf.tag(bitmapTag, bitmapBody);
    swf.tag(shape.tagCode(), shape.body(2, 0, 1000, 0, 1000));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
    swf.tag(PlaceObject2, placeObject2({.depth = 2, .character = 1, .matrix = QTransform::fromTranslate(400, 400)}));
    swf.showFrame();
    // The first frame shows both uses of the bitmap; the last keeps only the direct one at depth
    // 2. fuzz_swf paints the first and last frames, so it meets both states.
    swf.tag(RemoveObject2, removeObject2(1));
    swf.showFrame();
    return swf.bytes();
}

// 30 pixels, no two alike and none fully opaque: alpha runs from 100 to 200 across a row. The
// factors keep each channel within 255 at this size, so a larger picture needs smaller ones.
QImage smallPicture()
{
    QImage image(6, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 40, y * 50, 90, 100 + x * 20));
    return image;
}

// Each seed is a complete movie without a prefix, because fuzz_swf passes its whole input to
// ParseSwf.
void writeSwfSeeds(const SeedFolder& seeds)
{
    seeds.add("cartoon.swf", SwfSampleMovies::cartoon(3));
    seeds.add("cartoon-zlib.swf", [] {
        SwfWriter swf(100, 80);
        swf.tag(32, square(1, Qt::red));
        swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 1}));
        swf.showFrame();
        return swf.bytes(SwfWriter::Compression::Zlib);
    }());
    // Apart from the square's colour, the same movie as the zlib one, so the two differ in how the
    // body is packed.
    seeds.add("lzma.swf", [] {
        SwfWriter swf(100, 80);
        swf.tag(32, square(1, Qt::blue));
        swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 1}));
        swf.showFrame();
        return swf.bytes(SwfWriter::Compression::Lzma);
    }());
    const QImage picture = smallPicture();
    seeds.add("lossless.swf", bitmapMovie(DefineBitsLossless, lossless(1, picture, false)));
    seeds.add("lossless2.swf", bitmapMovie(DefineBitsLossless2, lossless(1, picture, true)));
    // Six palette indices for a 3 by 2 picture: red, green, blue, then blue, green, red. Each
    // index must stay below the palette's three entries.
    seeds.add("colour-mapped.swf", bitmapMovie(DefineBitsLossless, losslessColorMapped(1, 3, 2, {Qt::red, Qt::green, Qt::blue}, {0, 1, 2, 2, 1, 0})));
    seeds.add("jpeg2.swf", bitmapMovie(DefineBitsJPEG2, jpeg2(1, picture)));
    // The JPEG carries no alpha, so it travels separately, one value per pixel: 30 for the 6 by 5
    // picture. Change this count together with smallPicture.
    seeds.add("jpeg3.swf", bitmapMovie(DefineBitsJPEG3, jpeg3(1, picture, std::vector<uint8_t>(30, 128))));
    seeds.add("sprite-and-morph.swf", [] {
        SwfWriter swf(100, 80);
        swf.tag(32, square(1, Qt::green));
        swf.tag(DefineSprite, sprite(2, {{{PlaceObject2, placeObject2({.depth = 1, .character = 1})}},
                                         {{PlaceObject2, placeObject2({.depth = 1, .matrix = QTransform::fromTranslate(100, 0), .move = true})}}}));
        // Only the start shape selects a fill. The colours of both ends are given as a pair to
        // morphBody.
        SwfShapeBuilder start, end;
        start.fill1(1).rect(0, 0, 400, 400);
        end.rect(600, 200, 300, 500);
        swf.tag(DefineMorphShape, SwfShapeBuilder::morphBody(3, {{QColor(255, 0, 0), QColor(0, 0, 255, 128)}}, start, end));
        swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
        // With a clip depth of 3 the morph acts as a mask for depth 3, which stays empty here; the
        // sprite at depth 1 lies below it and is not clipped.
        swf.tag(PlaceObject2, placeObject2({.depth = 2, .character = 3, .ratio = 0, .clipDepth = 3}));
        swf.showFrame();
        // A move without a character keeps the morph in place and changes its ratio: 30000 of
        // 65535 is about 46 percent of the way to the end shape.
        swf.tag(PlaceObject2, placeObject2({.depth = 2, .ratio = 30000, .move = true}));
        swf.showFrame();
        return swf.bytes();
    }());
    seeds.add("text.swf", [] {
        SwfShapeBuilder outline;
        outline.fill1(1).rect(0, -700, 600, 700);
        SwfWriter swf(100, 80);
        swf.tag(DefineFont2, font2(1, QStringLiteral("Seed"), {{'A', outline.shapeRecords(1), 700}}, 800, 200));
        // The text uses font 1 by id and names its only glyph, index 0, twice, so the font has to
        // be defined first.
        swf.tag(DefineText, text(2, 0, 2000, 0, 600, {{1, Qt::black, 400, 0, 400, {{0, 500}, {0, 500}}}}));
        swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 2}));
        swf.showFrame();
        return swf.bytes();
    }());
}

// One value of each of five registry types, with a non-ASCII path, embedded quotes and a byte
// above 0x7F to exercise escaping. The second key nests under the first.
void writeUserRegSeeds(const SeedFolder& seeds)
{
    registry::RegistryFile store;
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\Korvane\\Directory");
    store.setValue(key, QStringLiteral("currentPath"), registry::RegValue::string(QStringLiteral("/home/someone/电影")));
    store.setValue(key, QStringLiteral("TempPath"), registry::RegValue::string(QStringLiteral("%HOME%/tmp"), registry::REG_EXPAND_SZ));
    store.setValue(key, QStringLiteral("ForwardType"), registry::RegValue::dword(10));
    store.setValue(key, QStringLiteral("Recent"), registry::RegValue::multiString({QStringLiteral("a"), QStringLiteral("b \"q\"")}));
    store.setValue(key + QStringLiteral("\\Other"), QStringLiteral("Blob"), registry::RegValue{registry::REG_BINARY, QByteArray("\x01\x02\xff", 3)});
    seeds.add("user.reg", store.serialize());
    // A header with no keys, the smallest file with a valid start.
    seeds.add("empty.reg", QByteArray("REGEDIT4\r\n"));
}

void writePlaylistSeeds(const SeedFolder& seeds)
{
    seeds.add("default.Km3u", playlist_file::Format(1, {QStringLiteral("/movies/a.swf"), QStringLiteral("/movies/第二.swf"),
                                                         QStringLiteral("/music/b.mp3")}));
    // Written by hand to get bare line feeds and an index of -1, the value fuzz_playlist also uses
    // when there is no index line.
    seeds.add("lf.Km3u", QByteArray("-1\n/a.swf\n/b.avi\n"));
    // GB18030 keeps ASCII as single bytes, so the index line and line breaks look as usual while
    // the Chinese path is not valid UTF-8.
    QStringEncoder gb18030("GB18030");
    seeds.add("gb18030.Km3u", gb18030.encode(QStringLiteral("0\r\n/电影/动画.swf\r\n")));
}

void writeBookmarkSeeds(const SeedFolder& seeds)
{
    seeds.add("movie~swf.txt", BookmarkFile::Serialize({{QStringLiteral("Start"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")},
                                                        {QStringLiteral("第二幕"), QStringLiteral("120"), QStringLiteral("2"), QStringLiteral("120")}}));
    // Bypasses Serialize: the text stops right after "Two", whereas "One" is followed by 5, 1 and
    // 5.
    seeds.add("short.txt", QByteArray("3\nOne\n5\n1\n5\nTwo\n"));
}

// Packs the data in one call. windowBits also picks the wrapper: 15 gives a zlib stream, and
// adding 16 gives gzip.
QByteArray deflated(const QByteArray& data, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound takes the initialised stream's settings into account, so it follows
    // deflateInit2. The buffer must hold the whole result, since deflate is called only once.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size())) + 32), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the worst-case buffer to the bytes produced; otherwise zero bytes would trail the
    // compressed body.
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Whole answers, status line included, as the loopback server sends them unchanged. Only the first
// states a length, 3 for "3.4"; the other bodies end when the server closes the connection.
void writeHttpSeeds(const SeedFolder& seeds)
{
    const QByteArray notes("3.4|Faster seeking|New skin");
    seeds.add("ok.http", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n\r\n3.4");
    seeds.add("notes.http", "HTTP/1.0 200 OK\r\n\r\n" + notes);
    seeds.add("gzip.http", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + deflated(notes, 15 + 16));
    // HTTP's "deflate" coding means a zlib stream, hence 15 without the gzip offset.
    seeds.add("deflate.http", "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\n\r\n" + deflated(notes, 15));
    seeds.add("missing.http", "HTTP/1.1 404 Not Found\r\n\r\n<html>gone</html>");
    seeds.add("bare-lf.http", "HTTP/1.1 200 OK\nServer: x\n\n3.3.1");
}

// Seeds of fuzz_actions: a version byte (SWF 4 + byte % 7), then action bytes.
void writeActionSeeds(const SeedFolder& seeds)
{
    // The version field is the raw prefix byte: 0 gives SWF 4, 3 gives SWF 7, 4 gives SWF 8. In
    // the sources, calls take arguments, then their count, then the name, and the last argument
    // pushed is the first one received: push 2, 3, 2, "add" calls add(3, 2). The endless loop runs
    // into the script time limit that fuzz_actions sets.
    const struct {
        const char* name;
        uint8_t version;
        const char* source;
    } scripts[] = {
        {"arithmetic", 3, "push 0.1, 0.2\nadd2\ntrace\npush \"0x1F\"\ntoNumber\npush 3\nmodulo\ntrace\npush -1, 28\nbitURShift\ntrace"},
        {"swf4-strings", 0, "push \"abc\", \"d\"\nstringAdd\nstringLength\npush 1, 2\nless\ntrace\npush \"x\", 2\nsetVariable"},
        {"objects", 3,
         "push \"o\", 0\ninitObject\nsetVariable\npush \"o\"\ngetVariable\npush \"a\", 1\nsetMember\n"
         "push \"o\"\nenumerate\nloop:\nstoreRegister 0\npush null\nequals2\nif done\npush r:0\ntrace\njump loop\ndone:"},
        {"functions", 3,
         "function2 add regs=3 flags=0 (1:a, 2:b) {\npush r:1, r:2\nadd2\nreturn\n}\npush 2, 3, 2, \"add\"\ncallFunction\ntrace\n"
         "function f() {\npush \"x\", \"local\"\ndefineLocal\npush \"x\"\ngetVariable\nreturn\n}\npush 0, \"f\"\ncallFunction\ntrace"},
        {"exceptions", 4, "try e {\npush \"boom\"\nthrow\n} catch {\npush \"e\"\ngetVariable\ntrace\n} finally {\npush \"finally\"\ntrace\n}"},
        {"arrays", 4,
         "push 10, 9, 100, 3\ninitArray\nstoreRegister 1\npush 18, 1, r:1, \"sort\"\ncallMethod\npop\n"
         "push \"-\", 1, r:1, \"join\"\ncallMethod\ntrace\npush 3, 7, 2, \"Math\"\ngetVariable\npush \"max\"\ncallMethod\ntrace"},
        {"clips", 4,
         "push 5, \"c\", 2, \"_root\"\ngetVariable\npush \"createEmptyMovieClip\"\ncallMethod\npop\n"
         "push \"_root\"\ngetVariable\npush \"c\"\ngetMember\npush \"_x\", 40\nsetMember\n"
         "push 2, 1, \"_root\"\ngetVariable\npush \"gotoAndStop\"\ncallMethod\npop\nsetTarget \"/c\"\nplay\nsetTarget \"\"\ngotoFrame 1"},
        {"with-and-prototypes", 3,
         "function A() {\n}\npush \"A\"\ngetVariable\npush \"prototype\"\ngetMember\npush \"hi\", 1\nsetMember\n"
         "push 0, \"A\"\nnewObject\nstoreRegister 1\nwith {\npush \"hi\"\ngetVariable\ntrace\n}\npush r:1, \"A\"\ngetVariable\ninstanceOf\ntrace"},
        {"endless-loop", 3, "loop:\npush 1\npop\njump loop"},
    };
    for (const auto& script : scripts)
        seeds.add(QLatin1String(script.name), QByteArray(1, char(script.version)) + assembleActions(QLatin1String(script.source)));
}

// Seeds of fuzz_dvd_ifo: the number of an information file of the authored
// menu disc, then the file (0 VIDEO_TS.IFO, 1 VTS_01_0.IFO, 2 VTS_02_0.IFO).
void writeDvdSeeds(const SeedFolder& seeds)
{
    // The order must match kInformationFiles in fuzz_dvd_ifo, because the index becomes the prefix
    // byte. Otherwise a seed would put one file's content in another's place.
    const char* const files[] = {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_02_0.IFO"};
    for (uint8_t i = 0; i < std::size(files); ++i) {
        QFile file(QStringLiteral(KORVANE_DVD_FIXTURES "/menu/VIDEO_TS/") + QLatin1String(files[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "make_fuzz_seeds: cannot read %s\n", qPrintable(file.fileName()));
            // An unreadable file costs only its own seed; the remaining ones are still written.
            continue;
        }
        seeds.add(QLatin1String(files[i]), QByteArray(1, char(i)) + file.readAll());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Must be set before the application is constructed, which is when Qt chooses its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after QGuiApplication has removed the options it recognises from argc and argv, so
    // only the program's own arguments count.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    // Folder names follow the fuzz targets' source names. Seeds that could not be read or written
    // do not change the exit status.
    writeSwfSeeds(SeedFolder(root, QStringLiteral("fuzz_swf")));
    writeUserRegSeeds(SeedFolder(root, QStringLiteral("fuzz_user_reg")));
    writePlaylistSeeds(SeedFolder(root, QStringLiteral("fuzz_playlist")));
    writeBookmarkSeeds(SeedFolder(root, QStringLiteral("fuzz_bookmarks")));
    writeHttpSeeds(SeedFolder(root, QStringLiteral("fuzz_http_response")));
    writeActionSeeds(SeedFolder(root, QStringLiteral("fuzz_actions")));
    writeDvdSeeds(SeedFolder(root, QStringLiteral("fuzz_dvd_ifo")));
    return 0;
}
