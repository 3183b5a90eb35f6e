/*
 * Writes small libraries and a movie that imports from them into a temporary folder tree, then
 * plays the movie and looks for the imported square. The table lists URLs that must resolve and
 * URLs that must be refused, by relative path, absolute path, scheme and link. The movie file is
 * rewritten for each case while the libraries stay as the folder fixture made them. A refused
 * import shows in two ways: the square is absent and one warning is logged.
 */
#include "tests/platform/flash_render/RenderHarness.h"
#include "tests/support/SwfShapeBuilder.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include "platform/flash/swf/SwfParser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

using namespace SwfTagBuilder;

constexpr int px = 20;
const QColor kRed(255, 0, 0);

// Global because a Qt message handler is a plain function and cannot carry state of its own.
QStringList g_warnings;

void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}

// A library exporting a red 40 px square as "Box".
QByteArray library()
{
    SwfWriter swf(100, 100);
    SwfShapeBuilder shape;
    shape.fill1(shape.solidFill(kRed)).rect(0, 0, 40 * px, 40 * px);
    swf.tag(shape.tagCode(), shape.body(1, 0, 40 * px, 0, 40 * px));
    swf.tag(ExportAssets, exportAssets({{1, "Box"}}));
    swf.showFrame();
    return swf.bytes();
}

// A movie importing `name` from `url` as character 5 and placing it at (30, 30).
QByteArray importer(const QString& url, const QString& name, int importVersion)
{
    SwfWriter swf(100, 100);
    swf.setBackground(255, 255, 255);
    // Only 2 selects the newer tag; the same number goes to the body builder so that tag and
    // layout agree.
    swf.tag(importVersion == 2 ? ImportAssets2 : ImportAssets, importAssets(url, {{5, name}}, importVersion));
    swf.tag(PlaceObject2, placeObject2({.depth = 1, .character = 5, .matrix = QTransform::fromTranslate(30 * px, 30 * px)}));
    swf.showFrame();
    return swf.bytes();
}

// root/movie holds the movie, root/movie/lib.swf and root/movie/assets/lib.swf;
// root/outside/lib.swf lies beside the movie's folder, and two links point at
// a library inside and one outside.
class ImportFolders {
public:
    ImportFolders()
    {
        QDir root(m_root.path());
        root.mkpath(QStringLiteral("movie/assets"));
        root.mkpath(QStringLiteral("outside"));
        // The folders must exist by now, since opening a file for writing does not create them.
        // Each file is closed as it leaves the loop body, so its contents are written out.
        for (const char* path : {"movie/lib.swf", "movie/assets/lib.swf", "outside/lib.swf"}) {
            QFile file(root.filePath(QString::fromLatin1(path)));
            file.open(QIODevice::WriteOnly);
            file.write(library());
        }
        QFile::link(root.filePath(QStringLiteral("movie/lib.swf")), root.filePath(QStringLiteral("movie/inside-link.swf")));
        QFile::link(root.filePath(QStringLiteral("outside/lib.swf")), root.filePath(QStringLiteral("movie/escape.swf")));
    }

    QString root() const { return m_root.path(); }
    // Only a path: the constructor does not create this file, the test writes it for each case.
    QString movie() const { return m_root.filePath(QStringLiteral("movie/main.swf")); }

private:
    // Deletes the whole tree when destroyed, so the fixture has to outlive the movies that read
    // from it.
    QTemporaryDir m_root;
};

TEST(ImportAssets, CharactersComeOnlyFromFilesBesideTheMovie)
{
    ImportFolders folders;
    struct Case {
        QString url;
        bool imported;
        // Cases that leave out the last two fields import "Box" with the first version of the tag.
        int version = 1;
        QString name = QStringLiteral("Box");
    };
    const Case cases[] = {
        {"lib.swf", true},
        {"assets/lib.swf", true},
        {"assets/../lib.swf", true},
        {"lib.swf", true, 2},
        {"inside-link.swf", true},
        {folders.root() + "/movie/lib.swf", true},  // the same file as "lib.swf"
        {"file:lib.swf", true},                     // as loadMovie reads it
        {"file:../outside/lib.swf", false},
        {"../outside/lib.swf", false},
        {"assets/../../outside/lib.swf", false},
        {"http://example.com/lib.swf", false},
        {"escape.swf", false},
        {"missing.swf", false},
        {"main.swf", false},  // itself
        {"lib.swf", false, 1, "Nothing"},
        {folders.root() + "/outside/lib.swf", false},
    };
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    for (const Case& c : cases) {
        const std::string name = c.url.toStdString() + " (" + c.name.toStdString() + ", version "
                                 + std::to_string(c.version) + ")";
        QFile file(folders.movie());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(importer(c.url, c.name, c.version));
        // Closing flushes the buffered bytes, so the parser below reads the complete movie from
        // disk.
        file.close();
        // Cleared before parsing, so warnings from parsing, playing and painting all count towards
        // this case alone.
        g_warnings.clear();
        RenderedMovie movie(flash::ParseSwfFile(folders.movie()));
        movie.gotoFrame(0);
        const QImage image = movie.paint();
        // The 40 px square placed at 30 covers 30 to 70, so (50, 50) lies inside it and (20, 20)
        // stays background either way.
        EXPECT_TRUE(pixelNear(image, 50, 50, c.imported ? kRed : Qt::white)) << name;
        EXPECT_TRUE(pixelNear(image, 20, 20, Qt::white)) << name;
        EXPECT_EQ(g_warnings.size(), c.imported ? 0 : 1) << name << ": " << g_warnings.join('\n').toStdString();
    }
    qInstallMessageHandler(previous);
}

}  // namespace
