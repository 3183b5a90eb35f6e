/*
 * Checks how a movie path is mapped to the name of its bookmark file, and which file is read when
 * an older one exists. A path gets a plain name with tildes if that name can belong to it alone,
 * and otherwise a name with a hash added. BookmarkFileToRead then chooses between the two by
 * looking at what is on disk.
 */
#include "engine/BookmarkFilePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString NameOf(const QString& mediaPath)
{
    return QFileInfo(BookmarkFilePathFor(QStringLiteral("/tmp/T"), mediaPath)).fileName();
}

// "<plain name>.<16 hex digits>.bk"
bool IsHashedFrom(const QString& name, const QString& plain)
{
    // The text before the hash only has to be a prefix of the plain name, so a name that was cut
    // short also matches.
    static const QRegularExpression hashed(QStringLiteral("^(.*)\\.[0-9a-f]{16}\\.bk$"));
    const QRegularExpressionMatch match = hashed.match(name);
    return match.hasMatch() && plain.startsWith(match.captured(1));
}

}  // namespace

TEST(BookmarkFilePath, SeparatorsColonsAndDotsBecomeTildesWhereTheNameStaysOneMoviesOwn)
{
    EXPECT_EQ(BookmarkFilePathFor(QStringLiteral("/tmp/T"), QStringLiteral("/home/u/动画.swf")),
              QStringLiteral("/tmp/T/~home~u~动画~swf.bk"));
    struct Case {
        const char* path;
        const char* plain;
        bool hashed;
    };
    // A name stays plain only if turning its tildes back into separators, and the last one into
    // the dot, gives the same path. A dot inside a name, a colon, a backslash, a tilde or a
    // missing extension breaks that and calls for the hash.
    const Case cases[] = {
        {"/coll/a/b.swf", "~coll~a~b~swf", false},
        {"coll/intro.swf", "coll~intro~swf", false},
        {"/coll/a.b.swf", "~coll~a~b~swf", true},       // reads back as /coll/a/b.swf
        {"/home/u/a.b/c.swf", "~home~u~a~b~c~swf", true},
        {"C:\\swf\\intro.swf", "C~~swf~intro~swf", true},
        {"/m/odd~name.swf", "~m~odd~name~swf", true},
        {"/m/noextension", "~m~noextension", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString name = NameOf(QString::fromUtf8(c.path));
        if (c.hashed)
            EXPECT_TRUE(IsHashedFrom(name, QString::fromUtf8(c.plain))) << name.toStdString();
        else
            EXPECT_EQ(name, QString::fromUtf8(c.plain) + ".bk");
    }
}

TEST(BookmarkFilePath, NoTwoMoviesShareAFileAndNoneIsTooLong)
{
    // Both go over the 255-byte limit of a file name. The Chinese one has just 100 characters in
    // its long part, but each takes three bytes in UTF-8, so the limit has to be applied to bytes.
    const QString longFolder = "/media/" + QString(260, u'x');
    const QString longChinese = "/片/" + QString(100, u'动');
    // The first six would all become ~coll~a~b~swf without a hash, and the long pairs differ only
    // near their ends, where cutting alone would make them equal.
    const QStringList paths = {
        "/coll/a/b.swf",   "/coll/a.b.swf",   "/coll/a/b/swf",  "/coll:a/b.swf", "/coll\\a\\b.swf",
        "/coll~a~b.swf",   "coll/a/b.swf",    longFolder + "/one.swf", longFolder + "/two.swf",
        longChinese + ".swf", longChinese + "动.swf",
    };
    QSet<QString> names;
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QString name = NameOf(path);
        EXPECT_LE(QFile::encodeName(name).size(), 255);
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name);  // cut between characters
        EXPECT_FALSE(names.contains(name));
        names.insert(name);
        EXPECT_EQ(NameOf(path), name);  // and the same every time
    }
}

TEST(BookmarkFilePath, AFileUnderThePlainNameIsStillReadForTheMovieItBelongsTo)
{
    QTemporaryDir dir;
    const QString temp = dir.filePath("TempDirctory");
    ASSERT_TRUE(QDir().mkpath(temp));
    // The folder is made now, but a/b.swf itself is not, because the steps below depend on whether
    // that movie exists.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("coll/a")));
    const QString dotted = dir.filePath("coll/a.b.swf");
    const QString nested = dir.filePath("coll/a/b.swf");
    const QString plainFile = BookmarkFilePathFor(temp, nested);
    ASSERT_NE(BookmarkFilePathFor(temp, dotted), plainFile);

    // Nothing stored yet: each reads its own file.
    EXPECT_EQ(BookmarkFileToRead(temp, dotted), BookmarkFilePathFor(temp, dotted));

    // An earlier version kept the bookmarks of a.b.swf under the plain name.
    QFile old(plainFile);
    // Opening for writing creates an empty file, which is enough since only its existence matters
    // here.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    EXPECT_EQ(BookmarkFileToRead(temp, dotted), plainFile);
    EXPECT_EQ(BookmarkFileToRead(temp, nested), plainFile);

    // Once a/b.swf exists, whose name that is, the file is its own.
    QFile movie(nested);
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.close();
    EXPECT_EQ(BookmarkFileToRead(temp, dotted), BookmarkFilePathFor(temp, dotted));
    EXPECT_EQ(BookmarkFileToRead(temp, nested), plainFile);

    // A file under the movie's own name comes first.
    QFile::remove(nested);
    // With a/b.swf removed, the plain file would again be given to a.b.swf, as above. The result
    // therefore shows that the movie's own file wins over it.
    QFile own(BookmarkFilePathFor(temp, dotted));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    EXPECT_EQ(BookmarkFileToRead(temp, dotted), BookmarkFilePathFor(temp, dotted));
}
