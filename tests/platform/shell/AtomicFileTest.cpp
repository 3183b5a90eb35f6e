/*
 * Checks that shell::WriteFileAtomically replaces a file whole or leaves it as it was. The tests
 * write through it in a temporary folder of their own, then compare content, mode, links and the
 * full list of names, since a leftover temporary file shows up only in that list. Failures are
 * provoked for real: writers are killed, file size is limited, and folders are locked or put in
 * the file's place.
 */
#include "platform/shell/AtomicFile.h"

#include "tests/support/HostileFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString PathOf(const QString& name) const { return m_dir.filePath(name); }

    // The marker text keeps a file that cannot be opened apart from an empty one.
    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unread>");
    }

    // Every name in the folder, hidden ones included.
    QStringList Entries(const QString& folder = {}) const
    {
        // Hidden entries matter because the temporaries' names start with a dot. Sorting by name
        // lets callers compare with a fixed list.
        return QDir(folder.isEmpty() ? m_dir.path() : folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(AtomicFileTest, TheReplacedFileKeepsItsModeAndANewOneFollowsTheUmask)
{
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0644), mode_t(0755)}) {
        SCOPED_TRACE(mode);
        const QString path = PathOf(QStringLiteral("user.reg"));
        ASSERT_TRUE(hostile_files::Write(path, "old"));
        // Set with chmod because the umask does not apply to it, so the file has exactly the mode
        // under test.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        ASSERT_TRUE(shell::WriteFileAtomically(path, "new"));
        EXPECT_EQ(Bytes(path), "new");
        EXPECT_EQ(hostile_files::Mode(path), mode);
    }
    // A new file starts from 0666, and 0666 without the bits of 027 is 0640. The umask belongs to
    // the whole process, so it is put back before the ASSERT, which could leave the test early.
    const mode_t saved = ::umask(027);
    const bool written = shell::WriteFileAtomically(PathOf(QStringLiteral("fresh")), "x");
    ::umask(saved);
    ASSERT_TRUE(written);
    EXPECT_EQ(hostile_files::Mode(PathOf(QStringLiteral("fresh"))), mode_t(0640));
}

TEST_F(AtomicFileTest, ASymlinkIsFollowedAndStaysALink)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("dotfiles/korvane")));
    const QString target = PathOf(QStringLiteral("dotfiles/korvane/user.reg"));
    ASSERT_TRUE(hostile_files::Write(target, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    // A relative link to a link: the chain is followed to its end.
    ASSERT_EQ(::symlink("dotfiles/korvane/user.reg", QFile::encodeName(PathOf("middle.reg")).constData()), 0);
    // This link holds an absolute path, while the one in middle.reg is relative to the folder the
    // link lies in, so both kinds are resolved on the way to the target.
    ASSERT_EQ(::symlink(QFile::encodeName(PathOf("middle.reg")).constData(),
                        QFile::encodeName(PathOf("user.reg")).constData()), 0);

    ASSERT_TRUE(shell::WriteFileAtomically(PathOf(QStringLiteral("user.reg")), "new"));
    EXPECT_TRUE(QFileInfo(PathOf(QStringLiteral("user.reg"))).isSymLink());
    EXPECT_TRUE(QFileInfo(PathOf(QStringLiteral("middle.reg"))).isSymLink());
    EXPECT_EQ(Bytes(target), "new");
    EXPECT_EQ(hostile_files::Mode(target), mode_t(0600));
    // The target's own folder is listed, hidden names included, so a temporary left beside the
    // target would be noticed.
    EXPECT_EQ(Entries(PathOf(QStringLiteral("dotfiles/korvane"))), QStringList{"user.reg"});

    // A link that points at itself is refused, and stays.
    ASSERT_EQ(::symlink("loop.reg", QFile::encodeName(PathOf("loop.reg")).constData()), 0);
    shell::FileError error;
    EXPECT_FALSE(shell::WriteFileAtomically(PathOf(QStringLiteral("loop.reg")), "x", &error));
    EXPECT_EQ(error.code, ELOOP);
    EXPECT_TRUE(QFileInfo(PathOf(QStringLiteral("loop.reg"))).isSymLink());
}

TEST_F(AtomicFileTest, TemporariesLeftByAnEarlierWriteGoAtTheNextSave)
{
    const QString path = PathOf(QStringLiteral("user.reg"));
    ASSERT_TRUE(hostile_files::Write(path, "old"));
    // What a killed write leaves, one being written right now (it holds its
    // lock), and files of the person's own that only look alike.
    ASSERT_TRUE(hostile_files::Write(PathOf(QStringLiteral(".user.reg.korvane-Ab12Cd")), QByteArray(4096, 'x')));
    const QString busy = PathOf(QStringLiteral(".user.reg.korvane-Zz99Yy"));
    ASSERT_TRUE(hostile_files::Write(busy, "busy"));
    const int busyFd = ::open(QFile::encodeName(busy).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busyFd, 0);
    // An flock lock belongs to this one opening of the file, so another opening conflicts with it
    // even in the same process. The descriptor has to stay open across the write below, as closing
    // it drops the lock.
    ASSERT_EQ(::flock(busyFd, LOCK_EX), 0);
    // Each name misses the pattern in its own way: no leading dot and no marker in the first two,
    // eight characters instead of six after the marker, and a different file's name.
    const QStringList theirs = {"user.reg.backup", "user.reg.Ab12Cd", ".user.reg.korvane-toolong7", ".other.korvane-Ab12Cd"};
    for (const QString& name : theirs)
        ASSERT_TRUE(hostile_files::Write(PathOf(name), "mine"));

    ASSERT_TRUE(shell::WriteFileAtomically(path, "new"));
    ::close(busyFd);
    QStringList expected = theirs;
    expected << ".user.reg.korvane-Zz99Yy" << "user.reg";
    expected.sort();
    EXPECT_EQ(Entries(), expected);
}

TEST_F(AtomicFileTest, WritesKilledHalfWayLeaveNothingBehindAfterTheNextSave)
{
    const QString path = PathOf(QStringLiteral("Korvane default playlist.Km3u"));
    // Four mebibytes make a write last long enough for a kill to land inside it.
    const QByteArray big(4 * 1024 * 1024, 'p');
    ASSERT_TRUE(shell::WriteFileAtomically(path, "0\r\n"));
    // Kill writers until one dies with its temporary file written half-way.
    bool leftBehind = false;
    // The pause before the kill runs from 3 to 20.5 milliseconds in steps of 2.5, then starts
    // over, so the kills fall at different points of a write.
    for (int kill = 0; kill < 40 && !leftBehind; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child loops until it is killed, so it cannot return into the test framework and run
        // the remaining tests a second time.
        if (child == 0) {
            for (;;)
                shell::WriteFileAtomically(path, big);
        }
        ::usleep(static_cast<useconds_t>(3000 + (kill % 8) * 2500));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Earlier children may have finished whole writes, so either the first content or the big
        // one is right; a mixture or a missing file is not.
        const QByteArray now = Bytes(path);
        EXPECT_TRUE(now == "0\r\n" || now == big) << "a mix after kill " << kill;
        leftBehind = Entries().size() > 1;
    }
    // Without a leftover file the next save would have nothing to clear, and the checks below
    // would prove nothing.
    ASSERT_TRUE(leftBehind);
    ASSERT_TRUE(shell::WriteFileAtomically(path, "1\r\n"));
    EXPECT_EQ(Entries(), QStringList{"Korvane default playlist.Km3u"});
    EXPECT_EQ(Bytes(path), "1\r\n");
}

TEST_F(AtomicFileTest, AWriteThatFailsLeavesTheOldFileWholeAndSaysWhy)
{
    const QByteArray old(3000, 'o');
    const QByteArray replacement(64 * 1024, 'n');

    // A folder where the file should be.
    const QString folderInPlace = PathOf(QStringLiteral("user.reg"));
    ASSERT_TRUE(hostile_files::MakeFolderInPlaceOfFile(folderInPlace));
    shell::FileError error;
    EXPECT_FALSE(shell::WriteFileAtomically(folderInPlace, replacement, &error));
    EXPECT_EQ(error.code, EISDIR);
    EXPECT_TRUE(error.message.contains(folderInPlace)) << error.message.toStdString();
    EXPECT_TRUE(QFileInfo(folderInPlace).isDir());

    // A full disk: the write stops part-way.
    const QString full = PathOf(QStringLiteral("full.Km3u"));
    ASSERT_TRUE(hostile_files::Write(full, old));
    {
        // The limit lies between the 3000 old bytes and the 65536 new ones, so the write begins
        // and then fails. It is a limit on file size that plays the full disk, hence EFBIG below
        // and not ENOSPC.
        hostile_files::FileSizeLimit limit(8192);
        error = {};
        EXPECT_FALSE(shell::WriteFileAtomically(full, replacement, &error));
    }
    EXPECT_EQ(error.code, EFBIG);
    EXPECT_EQ(Bytes(full), old);

    // A folder that takes no new files.
    const QString readOnly = PathOf(QStringLiteral("locked"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("locked")));
    ASSERT_TRUE(hostile_files::Write(readOnly + "/x.bk", old));
    ASSERT_TRUE(hostile_files::MakeReadOnlyFolder(readOnly));
    {
        hostile_files::PermissionsApply permissions;
        // The superuser is not held back by folder modes, so the refusal can only be tested where
        // they count. Elsewhere the test fails openly instead of passing without having checked.
        if (permissions.Holds()) {
            error = {};
            EXPECT_FALSE(shell::WriteFileAtomically(readOnly + "/x.bk", replacement, &error));
            EXPECT_EQ(error.code, EACCES);
        } else {
            ADD_FAILURE() << "permissions cannot be made to apply here";
        }
    }
    // Nothing in the block above returns early, so this line is reached in both branches. The
    // temporary folder could not be emptied at the end if this one stayed locked.
    hostile_files::MakeWritable(readOnly);
    EXPECT_EQ(Bytes(readOnly + "/x.bk"), old);

    QStringList expected = {"full.Km3u", "locked", "user.reg"};
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(Entries(readOnly), QStringList{"x.bk"});
}
