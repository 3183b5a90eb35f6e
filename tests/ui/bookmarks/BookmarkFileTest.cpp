/*
 * Checks how a bookmark list is written to a .bk file and read back, and what happens when either
 * fails. The tests fill a CBookmarkListview, save or load it in a temporary folder, then compare
 * the raw bytes, the list and the messages caught by ScriptedShell. A file is a count line
 * followed by four lines per bookmark: title, frame, id and the frame again. The later tests make
 * files and folders that can't be read or written, and require that stored bookmarks survive and
 * that the user isn't told the same thing over and over.
 */
#include "ui/bookmarks/BookmarkFile.h"
#include "ui/bookmarks/CBookmarkListview.h"
#include "ui/bookmarks/IBookmarkEngine.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/ScriptedShell.h"
#include "ui/playlist/TextFileLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Reports no media, so the frame numbers in these tests come from the calls and files alone, not
// from a playing movie.
class NoEngine : public IBookmarkEngine {
public:
    bool HasMedia() const override { return false; }
    int GetKind() const override { return 9; }
    int ShownFlashFrame() override { return 0; }
    bool GoToFlashFrame(int) override { return false; }
};

class BookmarkFileTest : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return m_dir.filePath(name); }

    // Calls without a name write the same file again, replacing its content. EXPECT is used
    // because gtest's ASSERT macros can't stand in a function that returns a value. The file is
    // closed by the time the caller gets the path.
    QString WriteBytes(const QByteArray& bytes, const QString& name = QStringLiteral("movie~swf.bk"))
    {
        const QString path = PathOf(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // A file that can't be opened gives the same empty array as an empty one, so comparisons need
    // expected bytes that aren't empty.
    static QByteArray ReadBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QStringList Titles(const CBookmarkListview& list)
    {
        QStringList titles;
        for (int i = 0; i < list.BookmarkCount(); ++i)
            titles << list.BookmarkTitle(i);
        return titles;
    }

    // Made anew for each test and removed with its content afterwards, so no file passes from one
    // test to the next.
    QTemporaryDir m_dir;
    NoEngine m_engine;
};

TEST_F(BookmarkFileTest, SavedFileHoldsTheCountAndFourLinesPerBookmark)
{
    CBookmarkListview list(&m_engine, nullptr);
    list.AddBookmark(120, list.NextBookmarkName());
    // An empty title is replaced by "Title-" and the bookmark's id, here 1.
    list.AddBookmark(0, QString());
    const QString path = PathOf(QStringLiteral("C~~Movies~intro~swf.bk"));
    list.SaveBookmarks(path);

    // Compares whole bytes, which also fixes the CRLF line ends, the UTF-8 text and the absence of
    // a byte order mark. The first group reads: title, frame 120, id 0, frame 120.
    EXPECT_EQ(ReadBytes(path), QStringLiteral("2\r\n标签-0\r\n120\r\n0\r\n120\r\nTitle-1\r\n0\r\n1\r\n0\r\n").toUtf8());

    CBookmarkListview reloaded(&m_engine, nullptr);
    reloaded.LoadBookmarks(path);
    ASSERT_EQ(reloaded.BookmarkCount(), 2);
    EXPECT_EQ(Titles(reloaded), (QStringList{QStringLiteral("标签-0"), QStringLiteral("Title-1")}));
    EXPECT_EQ(reloaded.BookmarkFrame(0), 120);
    EXPECT_EQ(reloaded.ItemText(0, CBookmarkListview::COL_FRAME), QStringLiteral("120"));
    // The ids 0 and 1 came back from the file, so the next free one is 2.
    EXPECT_EQ(reloaded.NextBookmarkId(), 2);
}

TEST_F(BookmarkFileTest, DamagedOrOddFilesLoadWhatTheyCan)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList titles;
        QList<int> frames;
    };
    // Bookmark A has frame 5 and id 0, B has frame 9 and id 1. Most cases put a different count
    // line in front of these same eight lines.
    const QByteArray twoGroups = "A\r\n5\r\n0\r\n5\r\nB\r\n9\r\n1\r\n9\r\n";
    // The count is read as a leading number, so "  2 bookmarks" is 2 and "abc" is none. It is only
    // an upper limit: with 3 and two whole groups, two load. A group short of its four lines is
    // dropped whole. The frame comes from the fourth line, not the second: 5 and then 7 gives 7,
    // "12abc" gives 12, and "z" gives 0.
    const Case cases[] = {
        {"count abc", "abc\r\n" + twoGroups, {}, {}},
        {"count larger than the groups", "3\r\n" + twoGroups, {"A", "B"}, {5, 9}},
        {"count smaller than the groups", "1\r\n" + twoGroups, {"A"}, {5}},
        {"short last group", "2\r\nA\r\n5\r\n0\r\n5\r\nB\r\n9\r\n", {"A"}, {5}},
        {"negative count", "-2\r\n" + twoGroups, {}, {}},
        {"count beyond 32 bits", "99999999999999999999\r\n" + twoGroups, {"A", "B"}, {5, 9}},
        {"count with leading blanks and text after", "  2 bookmarks\r\n" + twoGroups, {"A", "B"}, {5, 9}},
        {"empty file", "", {}, {}},
        {"only the count", "4\r\n", {}, {}},
        {"line feeds only", "2\nA\n5\n0\n5\nB\n9\n1\n9\n", {"A", "B"}, {5, 9}},
        {"last line without its end", "1\r\nA\r\n5\r\n0\r\n7", {"A"}, {7}},
        {"byte order mark", "\xEF\xBB\xBF" "1\r\nA\r\n5\r\n0\r\n5\r\n", {"A"}, {5}},
        {"frame texts that are not numbers", "1\r\nA\r\nx\r\ny\r\n12abc\r\n", {"A"}, {12}},
        {"empty title line kept", "1\r\n\r\n5\r\n0\r\nz\r\n", {""}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBookmarkListview list(&m_engine, nullptr);
        // Loading must replace the list, so this entry has to vanish even in the cases that load
        // nothing.
        list.AddBookmark(1, QStringLiteral("left over"));
        list.LoadBookmarks(WriteBytes(c.bytes));
        EXPECT_EQ(Titles(list), c.titles);
        QList<int> frames;
        for (int i = 0; i < list.BookmarkCount(); ++i)
            frames << list.BookmarkFrame(i);
        EXPECT_EQ(frames, c.frames);
    }
}

TEST_F(BookmarkFileTest, MissingFileLoadsAnEmptyList)
{
    ScriptedShell shell;
    CBookmarkListview list(&m_engine, nullptr);
    list.AddBookmark(3, QStringLiteral("old"));
    // An absent file empties the list without a word, while a path that exists but can't be read
    // as a file brings a message. Both leave no old entries behind.
    list.LoadBookmarks(PathOf(QStringLiteral("absent.bk")));
    EXPECT_EQ(list.BookmarkCount(), 0);
    EXPECT_TRUE(shell.messages.empty());  // a movie without bookmarks yet
    list.LoadBookmarks(m_dir.path());  // a folder, not a file: said so
    EXPECT_EQ(list.BookmarkCount(), 0);
    EXPECT_EQ(shell.messages.size(), 1u);
}

TEST_F(BookmarkFileTest, FileThatIsNotUtf8IsReadAsGb18030)
{
    QStringEncoder gb18030("GB18030");
    // The codecs on offer depend on how Qt was built; without this one the test stops here.
    ASSERT_TRUE(gb18030.isValid());
    const QByteArray bytes = gb18030.encode(QStringLiteral("1\r\n标签-4 片头\r\n30\r\n4\r\n30\r\n"));
    // If both encodings gave the same bytes, the test would pass without showing that the second
    // decoding was ever used.
    ASSERT_NE(bytes, QStringLiteral("1\r\n标签-4 片头\r\n30\r\n4\r\n30\r\n").toUtf8());

    CBookmarkListview list(&m_engine, nullptr);
    list.LoadBookmarks(WriteBytes(bytes));
    ASSERT_EQ(list.BookmarkCount(), 1);
    EXPECT_EQ(list.BookmarkTitle(0), QStringLiteral("标签-4 片头"));
    EXPECT_EQ(list.BookmarkFrame(0), 30);
    // The third line of the group holds id 4, so numbering goes on at 5.
    EXPECT_EQ(list.NextBookmarkId(), 5);

    // Saved again, the file is UTF-8.
    const QString path = PathOf(QStringLiteral("again.bk"));
    list.SaveBookmarks(path);
    EXPECT_EQ(ReadBytes(path), QStringLiteral("1\r\n标签-4 片头\r\n30\r\n4\r\n30\r\n").toUtf8());
    EXPECT_EQ(ReadBytes(PathOf(QStringLiteral("movie~swf.bk"))), bytes);  // the file read is left alone
}

TEST_F(BookmarkFileTest, SavingAnEmptyListDeletesTheFile)
{
    const QString path = WriteBytes("1\r\nA\r\n5\r\n0\r\n5\r\n");
    CBookmarkListview list(&m_engine, nullptr);
    list.LoadBookmarks(path);
    // The file must go on the next save, not when the list is emptied; a load followed by saving
    // the empty list is how the user's last bookmark gets deleted.
    list.RemoveAllBookmarks();
    EXPECT_TRUE(QFile::exists(path));  // emptying alone leaves the file
    list.SaveBookmarks(path);
    EXPECT_FALSE(QFile::exists(path));
    list.SaveBookmarks(path);  // nothing to delete is no error
    list.LoadBookmarks(path);
    EXPECT_EQ(list.BookmarkCount(), 0);
}

TEST_F(BookmarkFileTest, SaveThatCannotWriteLeavesEverythingAsItWas)
{
    ScriptedShell shell;
    CBookmarkListview list(&m_engine, nullptr);
    list.AddBookmark(8, QStringLiteral("kept"));
    // The parent folder doesn't exist, so the file can't be created. The list must keep its
    // bookmark and the user gets one message.
    list.SaveBookmarks(PathOf(QStringLiteral("no such folder/x.bk")));
    EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("no such folder/x.bk"))));
    EXPECT_EQ(list.BookmarkCount(), 1);
    EXPECT_EQ(shell.messages.size(), 1u);

    // Saving over an existing file replaces it whole.
    const QString path = WriteBytes(QByteArray(4096, 'z'));
    list.SaveBookmarks(path);
    EXPECT_EQ(ReadBytes(path), QByteArray("1\r\nkept\r\n8\r\n0\r\n8\r\n"));
    // Hidden files are counted as well, so a temporary file left over from saving would make this
    // more than one.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(BookmarkFileTest, TitleWithLineBreaksStaysOneLineInTheFile)
{
    CBookmarkListview list(&m_engine, nullptr);
    list.AddBookmark(2, QStringLiteral("two\r\nlines"));
    // The carriage return and the line feed each become a blank, hence two, and this happens when
    // the bookmark is added. Left in, the break would push the later lines down by one: the group
    // would read "two", "lines", 2, 0 and the frame would come back as 0 instead of 2.
    EXPECT_EQ(list.BookmarkTitle(0), QStringLiteral("two  lines"));
    const QString path = PathOf(QStringLiteral("lines.bk"));
    list.SaveBookmarks(path);
    CBookmarkListview reloaded(&m_engine, nullptr);
    reloaded.LoadBookmarks(path);
    ASSERT_EQ(reloaded.BookmarkCount(), 1);
    EXPECT_EQ(reloaded.BookmarkFrame(0), 2);
}

}  // namespace

TEST_F(BookmarkFileTest, AFileThatCannotBeReadIsSaidOnceAndNeverDeletedOrWrittenOver)
{
    const QByteArray stored = "1\r\nA\r\n5\r\n0\r\n5\r\n";
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
    };
    // Three ways for a file to be there yet unusable: its permissions, one byte more than the
    // reader's bound, and content that isn't text. Each `make` returns false if it couldn't set up
    // its file.
    const Case cases[] = {
        {"no permission", [&](const QString& path) { return hostile_files::WriteUnreadable(path, stored); }},
        {"over the bound",
         [&](const QString& path) { return hostile_files::WriteOversized(path, stored, text_file::kMaxBytes + 1); }},
        {"not text", [](const QString& path) { return hostile_files::Write(path, hostile_files::BinaryGarbage()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathOf(QString::fromUtf8(c.name) + ".bk");
        ASSERT_TRUE(c.make(path));
        const QFileInfo before(path);
        hostile_files::PermissionsApply permissions;
        // A process with root rights can read files whatever their mode, and then the first case
        // would prove nothing.
        ASSERT_TRUE(permissions.Holds());
        ScriptedShell shell;
        CBookmarkListview list(&m_engine, nullptr);

        list.LoadBookmarks(path);  // the movie opens
        EXPECT_EQ(list.BookmarkCount(), 0);
        // ASSERT and not EXPECT, since the next line reads the first message and must not run on
        // an empty list.
        ASSERT_EQ(shell.messages.size(), 1u);
        EXPECT_TRUE(shell.messages[0].text.startsWith(QStringLiteral("Cannot read the bookmark file \"%1\"").arg(path)));
        // Saving an empty list normally deletes the file. After a failed load the emptiness says
        // nothing about what is stored, so the file must stay.
        list.SaveBookmarks(path);  // and closes with no bookmarks
        EXPECT_TRUE(QFile::exists(path));

        list.LoadBookmarks(path);  // opens again: nothing more is said
        list.AddBookmark(9, QStringLiteral("new"));
        list.SaveBookmarks(path);  // what cannot be kept is said
        // The second message comes from the save alone; had the repeated load spoken again, there
        // would be three.
        ASSERT_EQ(shell.messages.size(), 2u);
        EXPECT_TRUE(shell.messages[1].text.startsWith(QStringLiteral("The bookmarks of this movie were not saved")));

        const QFileInfo after(path);
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(after.lastModified(), before.lastModified());
    }
}

TEST_F(BookmarkFileTest, AFailedSaveIsSaidOncePerFolderAndCauseAndTheOldFileStays)
{
    const QString folder = PathOf(QStringLiteral("TempDirctory"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString first = folder + "/~m~one~swf.bk";
    const QByteArray old = "1\r\nold\r\n5\r\n0\r\n5\r\n";
    // The old file has to be written before the folder becomes read-only.
    ASSERT_TRUE(hostile_files::Write(first, old));
    ASSERT_TRUE(hostile_files::MakeReadOnlyFolder(folder));
    ScriptedShell shell;
    CBookmarkListview list(&m_engine, nullptr);
    {
        hostile_files::PermissionsApply permissions;
        ASSERT_TRUE(permissions.Holds());
        testing::internal::CaptureStderr();
        // Three failed saves, two for one file and one for another in the same folder. They share
        // folder and cause, so only the first may open a message box.
        for (const QString& movieFile : {first, folder + "/~m~two~swf.bk", first}) {
            // Keeps the list from being empty, so that the save tries to write and not to delete.
            list.AddBookmark(7, QStringLiteral("t"));
            list.SaveBookmarks(movieFile);
        }
        list.RemoveAllBookmarks();
        list.SaveBookmarks(first);  // nor can a file there be deleted
    }
    // Writable again before the fixture ends, or the temporary folder couldn't remove the file
    // inside.
    hostile_files::MakeWritable(folder);
    // One box; a line on standard error for every file not saved.
    const QString errors = QString::fromStdString(testing::internal::GetCapturedStderr());
    // Three failed writes and one failed delete make four lines, though only one box was shown.
    EXPECT_EQ(errors.count(QStringLiteral("The bookmarks could not be saved")), 4) << errors.toStdString();
    EXPECT_TRUE(errors.contains(folder + "/~m~two~swf.bk")) << errors.toStdString();
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_TRUE(shell.messages[0].text.startsWith(QStringLiteral("The bookmarks could not be saved (cannot create")))
        << shell.messages[0].text.toStdString();
    EXPECT_EQ(ReadBytes(first), old);
    // Only the old file may be there: no second movie's file and no temporary one, hidden or not.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"~m~one~swf.bk"});
}
